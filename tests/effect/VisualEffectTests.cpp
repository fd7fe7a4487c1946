/*
 * Checks how an effect keeps its list of instances through Play, Stop, matrix changes and its own
 * destruction. The effects are TestEffects, whose PlayNew stores a second reference to each
 * instance it makes. Through that reference a test can look at an instance after the effect has
 * let go of it: its playing flag, stop count, received matrices and reference count show what the
 * effect did. No engine or manager is needed, since the effects are created directly.
 */
#include "Effect/VisualEffect.h"

#include "Effect/VisualEffectInstance.h"
#include "RecordingEffectEngine.h"
#include "Reflection/TypeInfo.h"

#include <gtest/gtest.h>

namespace {

using effecttest::TestEffect;
using effecttest::TestInstance;

TEST(VisualEffectTest, TypeRecordsNameTheClassesOverTheReflectionRoot)
{
    zv::RefPtr<TestEffect> effect = zv::NewObject<TestEffect>();
    zv::RefPtr<TestInstance> instance = zv::NewObject<TestInstance>();
    struct Row
    {
        zv::tr::TypeInfo* record;
        const char* name;
    };
    // The two test classes declare no type record of their own, so each object answers with the
    // record of the library class it derives from.
    for (const Row& row : {Row{effect->GetThisTypeInfo(), "VisualEffect"},
                           Row{instance->GetThisTypeInfo(), "VisualEffectInstance"}}) {
        EXPECT_STREQ(row.name, row.record->GetName().c_str());
        EXPECT_EQ(zv::tr::ReflectionObject::GetClassTypeInfo(), row.record->GetBaseType()) << row.name;
    }
}

TEST(VisualEffectTest, PlayWithStopOnPlayKeepsOnlyTheNewInstance)
{
    struct Row
    {
        bool stopOnPlay;
        int listed;
        bool firstPlaying;
    };
    // With stop on play, the second Play stops the first instance and drops it, leaving 1 listed.
    // Without it both stay listed and playing.
    for (const Row& row : {Row{true, 1, false}, Row{false, 2, true}}) {
        zv::RefPtr<TestEffect> effect = zv::NewObject<TestEffect>();
        effect->SetStopOnPlay(row.stopOnPlay);
        zv::VisualEffectInstance* first = effect->Play();
        zv::VisualEffectInstance* second = effect->Play();
        ASSERT_EQ(2u, effect->started.size());
        EXPECT_EQ(effect->started[0].Get(), first);
        EXPECT_EQ(effect->started[1].Get(), second);
        EXPECT_EQ(row.listed, effect->GetInstanceCount()) << "stop on play " << row.stopOnPlay;
        EXPECT_EQ(row.firstPlaying, effect->started[0]->playing);
        EXPECT_TRUE(effect->started[1]->playing);
        EXPECT_TRUE(effect->IsPlaying());
    }
}

TEST(VisualEffectTest, IsPlayingTurnsFalseOnceEveryInstanceEnded)
{
    zv::RefPtr<TestEffect> effect = zv::NewObject<TestEffect>();
    EXPECT_FALSE(effect->IsPlaying()) << "no instances";
    // Otherwise the second Play would stop the first instance, and there would be only one left to
    // end.
    effect->SetStopOnPlay(false);
    effect->Play();
    effect->Play();
    effect->started[0]->playing = false;
    EXPECT_TRUE(effect->IsPlaying());
    effect->started[1]->playing = false;
    EXPECT_FALSE(effect->IsPlaying());
}

TEST(VisualEffectTest, StopStopsAndDropsEveryInstance)
{
    zv::RefPtr<TestEffect> effect = zv::NewObject<TestEffect>();
    effect->SetStopOnPlay(false);
    effect->Play();
    effect->Play();
    effect->Stop();
    EXPECT_EQ(0, effect->GetInstanceCount());
    for (const zv::RefPtr<TestInstance>& instance : effect->started) {
        EXPECT_EQ(1, instance->stopCount);
        EXPECT_EQ(1, instance->GetReferenceCount()) << "only the test holds it";
    }
}

TEST(VisualEffectTest, TheWorldMatrixReachesListedInstancesOnlyWithSync)
{
    const zv::Matrix matrix = zv::Matrix::Translation(1.0f, 2.0f, 3.0f);
    for (bool sync : {true, false}) {
        zv::RefPtr<TestEffect> effect = zv::NewObject<TestEffect>();
        effect->SetStopOnPlay(false);
        effect->SetSyncWorldMatrix(sync);
        effect->Play();
        effect->Play();
        effect->SetWorldMatrix(matrix);
        // This third instance starts after the matrix was set. It gets no SetWorldMatrix call with
        // or without sync, while the first two get one each with sync.
        effect->Play();
        EXPECT_EQ(matrix, effect->GetWorldMatrix());
        for (int i = 0; i < 2; ++i) {
            EXPECT_EQ(sync ? 1u : 0u, effect->started[i]->worldMatrices.size()) << "sync " << sync;
        }
        EXPECT_TRUE(effect->started[2]->worldMatrices.empty()) << "a later instance keeps its own";
    }
}

TEST(VisualEffectTest, DestroyingAPlayingEffectDoesNotStopIt)
{
    zv::RefPtr<TestEffect> effect = zv::NewObject<TestEffect>();
    effect->Play();
    // This reference has to be taken before the effect goes, because started is a member of the
    // effect. The final count of 1 then shows that the effect's own list has let go too, without
    // calling Stop.
    zv::RefPtr<TestInstance> instance = effect->started[0];
    effect->started.clear();
    effect = nullptr;
    EXPECT_EQ(0, instance->stopCount);
    EXPECT_TRUE(instance->playing);
    EXPECT_EQ(1, instance->GetReferenceCount());
}

}  // namespace
