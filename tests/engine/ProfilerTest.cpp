/*
 * Checks the profiler's registration, frame-rate limits, commits and index checks. Values go in
 * through the register and set calls and show at once in GetGroups(), while readers of the
 * committed copy see them after Commit(). Cases that change groups build a profiler of their own
 * on the stack. The disabled-sections case uses the shared instance, because ScopedProfilerSection
 * is given two indices and no profiler.
 */
#include "Engine/Profiler.h"
#include "Engine/ScopedProfilerSection.h"

#include "Base/Exception.h"

#include <gtest/gtest.h>

namespace {

// Scoped sections take the indices before anything has asked for the
// profiler, so they must be valid from the moment the library is loaded.
TEST(ProfilerLoadTest, EngineIndicesAreValidBeforeFirstUse)
{
    // This case constructs no profiler, so the values have to come from static initialisation.
    EXPECT_EQ(zv::Profiler::Group_MainThread, 0);
    EXPECT_EQ(zv::Profiler::Group_RenderThread, 1);
    EXPECT_EQ(zv::Profiler::Section_MainThread_Update, 0);
    EXPECT_EQ(zv::Profiler::Section_MainThread_PrepareRendering, 1);
    EXPECT_EQ(zv::Profiler::Section_MainThread_GUILayout, 2);
    // Sections count from 0 within their own group, so this equals Section_MainThread_Update and
    // is meaningful only together with its group index.
    EXPECT_EQ(zv::Profiler::Section_RenderThread_ExecuteCommands, 0);
}

TEST(ProfilerTest, FreshProfilerRegistersTheEngineGroupsAndSections)
{
    zv::Profiler profiler;
    // The indices belong to the class, not to an instance: constructing one more profiler must
    // leave them as they were.
    EXPECT_EQ(zv::Profiler::Group_MainThread, 0);
    EXPECT_EQ(zv::Profiler::Group_RenderThread, 1);
    EXPECT_EQ(zv::Profiler::Section_MainThread_Update, 0);
    EXPECT_EQ(zv::Profiler::Section_MainThread_PrepareRendering, 1);
    EXPECT_EQ(zv::Profiler::Section_MainThread_GUILayout, 2);
    EXPECT_EQ(zv::Profiler::Section_RenderThread_ExecuteCommands, 0);

    const auto& groups = profiler.GetGroups();
    // A wrong count stops the test here, before the subscripts below could run past the end.
    ASSERT_EQ(groups.GetCount(), 2);
    EXPECT_STREQ(groups[0]->name.c_str(), "Main");
    EXPECT_STREQ(groups[1]->name.c_str(), "Rendering");
    const char* const mainSections[] = {"Update", "Prepare rendering", "GUI layput"};
    ASSERT_EQ(groups[0]->sections.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_STREQ(groups[0]->sections[i]->name.c_str(), mainSections[i]);
    }
    ASSERT_EQ(groups[1]->sections.GetCount(), 1);
    EXPECT_STREQ(groups[1]->sections[0]->name.c_str(), "Execute commands");
    EXPECT_FALSE(profiler.IsEnabled());
}

TEST(ProfilerTest, RegistrationAppendsLiveAndCommittedEntries)
{
    zv::Profiler profiler;
    const int group = profiler.RegisterGroup("Audio");
    // The engine's own groups hold 0 and 1, so the first added group gets 2.
    EXPECT_EQ(group, 2);
    EXPECT_EQ(profiler.RegisterSection(group, "Poll"), 0);
    EXPECT_EQ(profiler.RegisterSection(group, "Decode"), 1);

    profiler.Commit();
    const auto committed = profiler.GetCommittedGroups();
    ASSERT_EQ(committed.GetCount(), 3);
    EXPECT_STREQ(committed[2].name.c_str(), "Audio");
    ASSERT_EQ(committed[2].sections.GetCount(), 2);
    EXPECT_STREQ(committed[2].sections[1].name.c_str(), "Decode");
}

TEST(ProfilerTest, BaseFrameRateSetsTheLimitInNanoseconds)
{
    struct Case
    {
        float frameRate;
        float limit;
    };
    // The comparison is exact, so float rounding matters: 1/60 as a float is about 0.0166666675,
    // which times 1e9 gives 16666668, whereas 1e9 / 60 in one step would round to 16666667.
    const Case cases[] = {{60.0f, 16666668.0f}, {30.0f, 33333336.0f}, {1.0f, 1.0e9f}};
    zv::Profiler profiler;
    for (const Case& c : cases) {
        profiler.SetBaseFrameRate(zv::Profiler::Group_RenderThread, c.frameRate);
        EXPECT_EQ(profiler.GetGroups()[zv::Profiler::Group_RenderThread]->limitElapsedTime, c.limit) << c.frameRate;
    }
    profiler.Commit();
    // The loop ended with 1 frame per second, so that limit is the one committed.
    EXPECT_EQ(profiler.GetCommittedGroups()[zv::Profiler::Group_RenderThread].limitElapsedTime, 1.0e9f);
}

TEST(ProfilerTest, DisabledSectionsRecordNothingAndCommitPublishesZeros)
{
    zv::Profiler& profiler = zv::Profiler::GetInstance();
    for (int i = 0; i < 3; ++i) {
        zv::ScopedProfilerSection section(zv::Profiler::Group_MainThread, zv::Profiler::Section_MainThread_GUILayout);
    }
    {
        zv::ScopedProfilerSection section(zv::Profiler::Group_RenderThread,
                                          zv::Profiler::Section_RenderThread_ExecuteCommands);
    }
    profiler.SetMainFps(59.5f);
    profiler.SetMainFpsCapacity(300.0f);
    profiler.Commit();

    // The frame rates are published even though the profiler is disabled; only the section times
    // stay at zero.
    EXPECT_EQ(profiler.GetCommittedMainFps(), 59.5f);
    EXPECT_EQ(profiler.GetCommittedMainFpsCapacity(), 300.0f);
    for (const auto& group : profiler.GetCommittedGroups()) {
        EXPECT_EQ(group.totalElapsedTime, 0u) << group.name.c_str();
        for (const auto& section : group.sections) {
            EXPECT_EQ(section.elapsedTime, 0u) << section.name.c_str();
        }
    }
}

TEST(ProfilerTest, GroupIndexOutOfRangeIsRejected)
{
    zv::Profiler profiler;
    // The valid groups are 0 and 1, so these are the nearest bad indices on either side.
    for (int index : {-1, 2}) {
        EXPECT_THROW(profiler.SetBaseFrameRate(index, 60.0f), zv::OutOfRangeException);
        EXPECT_THROW(profiler.RegisterSection(index, "x"), zv::OutOfRangeException);
        // A disabled profiler does not look at its indices.
        EXPECT_NO_THROW(profiler.StartSection(index, 7));
        EXPECT_NO_THROW(profiler.EndSection(index, 7));
    }
    // The rejected registrations must not have left a section behind.
    EXPECT_EQ(profiler.GetGroups()[0]->sections.GetCount(), 3);
}

}  // namespace
