/*
 * Measures how long named sections take, grouped by thread, and publishes the sums at each Commit.
 * StartSection and EndSection add to running values; Commit copies these into a second set of
 * arrays under a mutex and clears the sections for the next period. Readers get only that
 * committed set, under the same mutex. Groups and sections are addressed by index, so both sets
 * must keep the same order.
 */
#include "Engine/Profiler.h"

#include "Threading/MutexScopedLock.h"

namespace zv {

// These are constant-initialized, which precedes all dynamic initialization, so -1 cannot
// overwrite the indices that the constructor stores while the library loads.
int Profiler::Group_MainThread = -1;
int Profiler::Group_RenderThread = -1;
int Profiler::Section_MainThread_Update = -1;
int Profiler::Section_MainThread_PrepareRendering = -1;
int Profiler::Section_MainThread_GUILayout = -1;
int Profiler::Section_RenderThread_ExecuteCommands = -1;

namespace {

// Built when the library loads: scoped sections read the indices above
// before anything has asked for the profiler.
[[maybe_unused]] const Profiler& LoadedProfiler = Profiler::GetInstance();

}  // namespace

Profiler::Profiler()
{
    // Groups come first because RegisterSection looks its group up by index. Section indices
    // restart in each group: both "Update" and "Execute commands" get 0.
    Group_MainThread = RegisterGroup("Main");
    Group_RenderThread = RegisterGroup("Rendering");
    Section_MainThread_Update = RegisterSection(Group_MainThread, "Update");
    Section_MainThread_PrepareRendering = RegisterSection(Group_MainThread, "Prepare rendering");
    Section_MainThread_GUILayout = RegisterSection(Group_MainThread, "GUI layput");
    Section_RenderThread_ExecuteCommands = RegisterSection(Group_RenderThread, "Execute commands");
}

Profiler& Profiler::GetInstance()
{
    static Profiler instance;
    return instance;
}

int Profiler::RegisterGroup(const char* name)
{
    auto group = std::make_shared<Group>();
    group->name = name;
    CommitedGroup committed;
    committed.name = name;
    // Added to both arrays together, so one index finds the live group and its committed copy.
    mGroups.Add(group);
    mCommittedGroups.Add(committed);
    return mGroups.GetCount() - 1;
}

int Profiler::RegisterSection(int groupIndex, const char* name)
{
    Group& group = *mGroups.GetAt(groupIndex);
    CommitedGroup& committedGroup = mCommittedGroups.GetAt(groupIndex);
    auto section = std::make_shared<Section>();
    section->name = name;
    CommitedSection committed;
    committed.name = name;
    group.sections.Add(section);
    committedGroup.sections.Add(committed);
    return group.sections.GetCount() - 1;
}

// Turns a frame rate into a time budget in nanoseconds: 60 gives about 0.016667 s, then 16.667 ms,
// 16667 us and 16666667 ns.
void Profiler::SetBaseFrameRate(int groupIndex, float frameRate)
{
    // Step by step in float, as the limit has always been computed.
    float limit = 1.0f / frameRate;
    limit *= 1000.0f;
    limit *= 1000.0f;
    limit *= 1000.0f;
    mGroups.GetAt(groupIndex)->limitElapsedTime = limit;
}

void Profiler::StartSection(int groupIndex, int /*sectionIndex*/)
{
    if (!mEnabled) {
        return;
    }
    // The timer belongs to the group, so the sections of a group must run one after another, not
    // nested.
    mGroups.GetAt(groupIndex)->timer.Start();
}

void Profiler::EndSection(int groupIndex, int sectionIndex)
{
    if (!mEnabled) {
        return;
    }
    Group& group = *mGroups.GetAt(groupIndex);
    // Adds rather than assigns, so a section run several times before a Commit reports the sum.
    group.sections.GetAt(sectionIndex)->elapsedTime += static_cast<uint64_t>(group.timer.GetElapsedTimeNS());
}

void Profiler::Commit()
{
    MutexScopedLock lock(mCommitMutex);
    mCommittedMainFps = mMainFps;
    mCommittedMainFpsCapacity = mMainFpsCapacity;
    for (int g = 0; g < mGroups.GetCount(); ++g) {
        Group& group = *mGroups.GetAt(g);
        CommitedGroup& committedGroup = mCommittedGroups.GetAt(g);
        uint64_t total = 0;
        for (int s = 0; s < group.sections.GetCount(); ++s) {
            Section& section = *group.sections.GetAt(s);
            committedGroup.sections.GetAt(s).elapsedTime = section.elapsedTime;
            total += section.elapsedTime;
            // Cleared only after being copied and summed: sections of 2 ms and 5 ms commit a total
            // of 7 ms, then start again at zero.
            section.elapsedTime = 0;
        }
        committedGroup.totalElapsedTime = total;
        committedGroup.limitElapsedTime = group.limitElapsedTime;
    }
}

Array<Profiler::CommitedGroup> Profiler::GetCommittedGroups()
{
    MutexScopedLock lock(mCommitMutex);
    // A deep copy: a shared array core must not cross threads.
    Array<CommitedGroup> copy;
    for (const CommitedGroup& group : mCommittedGroups) {
        CommitedGroup groupCopy;
        groupCopy.name = group.name;
        groupCopy.totalElapsedTime = group.totalElapsedTime;
        groupCopy.limitElapsedTime = group.limitElapsedTime;
        for (const CommitedSection& section : group.sections) {
            groupCopy.sections.Add(section);
        }
        copy.Add(groupCopy);
    }
    return copy;
}

float Profiler::GetCommittedMainFps()
{
    MutexScopedLock lock(mCommitMutex);
    return mCommittedMainFps;
}

float Profiler::GetCommittedMainFpsCapacity()
{
    MutexScopedLock lock(mCommitMutex);
    return mCommittedMainFpsCapacity;
}

}  // namespace zv
