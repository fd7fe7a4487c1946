/*
 * Checks how animation clocks advance and when they leave their lists. AddClock enters a clock
 * both in the manager's list and in its target's list; each advance adds the frame time and passes
 * the running total to the curves, and a curve ends by returning false from UpdateValue. A
 * finished clock stays listed until the next walk, which removes it from both lists without
 * applying it again. Reference counts show who still holds a clock.
 */
#include "Animation/AnimationManager.h"

#include "Base/Exception.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A curve that runs until `endTime` and records the times it was applied at.
class RecordingCurve : public zv::AnimationCurve
{
public:
    explicit RecordingCurve(double endTime) : mEndTime(endTime) {}

    // The end time itself already counts as finished: with an end of 1.0, time 0.5 returns true
    // and time 1.0 returns false. Nothing is written to the target, so the tests judge by the
    // recorded times alone.
    bool UpdateValue(zv::AnimationCurveInstance*, double time) override
    {
        times.push_back(time);
        return time < mEndTime;
    }

    std::vector<double> times;

private:
    double mEndTime;
};

// Holds one reference to each part, so a test can still read the curve's times and the clock's
// count after the lists have dropped the clock.
struct Animation
{
    zv::RefPtr<RecordingCurve> curve;
    zv::RefPtr<zv::AnimationCurveInstance> instance;
    zv::RefPtr<zv::AnimationClock> clock;
};

// The clock is not added to a manager here; a test does that itself or advances the clock
// directly.
Animation MakeAnimation(zv::AnimatableObject* target, double endTime)
{
    Animation animation;
    animation.curve = zv::NewObject<RecordingCurve>(endTime);
    animation.instance = zv::NewObject<zv::AnimationCurveInstance>(animation.curve.Get());
    animation.clock = zv::NewObject<zv::AnimationClock>();
    animation.clock->AddCurveInstance(animation.instance.Get());
    animation.clock->SetTargetObject(target);
    return animation;
}

class AnimationManagerTest : public ::testing::Test
{
protected:
    // Only the empty-list test calls Initialize, so adding and advancing have to work without it.
    // Members are destroyed in reverse order, so the target goes before the manager, which may
    // still list clocks of that target.
    zv::RefPtr<zv::detail::AnimationManager> mManager = zv::NewObject<zv::detail::AnimationManager>();
    zv::RefPtr<zv::AnimatableObject> mTarget = zv::NewObject<zv::AnimatableObject>();
};

TEST_F(AnimationManagerTest, EmptyListDoesNothing)
{
    mManager->Initialize();
    mManager->AdvanceTime(0.016f);
    EXPECT_TRUE(mManager->GetClockList().IsEmpty());
}

TEST_F(AnimationManagerTest, ClockAccumulatesFrameTimeAndAppliesEachTotal)
{
    Animation a = MakeAnimation(mTarget.Get(), 10.0);
    for (int i = 0; i < 3; ++i) {
        a.clock->AdvanceTime(0.016f);
    }
    EXPECT_NEAR(a.clock->GetCurrentTime(), 0.048f, 1e-6f);
    ASSERT_EQ(a.curve->times.size(), 3u);
    EXPECT_NEAR(a.curve->times[0], 0.016, 1e-6);
    EXPECT_NEAR(a.curve->times[1], 0.032, 1e-6);
    EXPECT_NEAR(a.curve->times[2], 0.048, 1e-6);
    EXPECT_FALSE(a.clock->IsFinished());
}

TEST_F(AnimationManagerTest, AddingJoinsManagerAndTarget)
{
    Animation a = MakeAnimation(mTarget.Get(), 10.0);
    mManager->AddClock(a.clock.Get());
    EXPECT_EQ(mManager->GetClockList().GetCount(), 1);
    EXPECT_EQ(mTarget->GetAnimationClockList().GetCount(), 1);
    // The three references are the test's own, the manager's list and the target's list.
    EXPECT_EQ(a.clock->GetReferenceCount(), 3);

    mManager->AdvanceTime(0.5f);
    mManager->AdvanceTime(0.25f);
    ASSERT_EQ(a.curve->times.size(), 2u);
    // 0.5 and 0.25 are exact in binary, so the sum needs no tolerance, unlike the 0.016 steps
    // above.
    EXPECT_DOUBLE_EQ(a.curve->times[1], 0.75);
}

TEST_F(AnimationManagerTest, FinishedClockLeavesBothListsAtTheNextFrame)
{
    Animation first = MakeAnimation(mTarget.Get(), 1.0);
    Animation second = MakeAnimation(mTarget.Get(), 10.0);
    mManager->AddClock(first.clock.Get());
    mManager->AddClock(second.clock.Get());

    mManager->AdvanceTime(0.5f);
    mManager->AdvanceTime(0.5f);  // the first curve reaches its end here
    EXPECT_TRUE(first.clock->IsFinished());
    EXPECT_EQ(mManager->GetClockList().GetCount(), 2) << "it stays until the next walk";

    mManager->AdvanceTime(0.5f);
    ASSERT_EQ(mManager->GetClockList().GetCount(), 1);
    EXPECT_EQ(mManager->GetClockList()[0], second.clock);
    ASSERT_EQ(mTarget->GetAnimationClockList().GetCount(), 1);
    EXPECT_EQ(mTarget->GetAnimationClockList()[0], second.clock);
    EXPECT_EQ(first.curve->times.size(), 2u) << "a finished clock is not applied again";
    // The second clock stands right behind the removed one. Its third time shows that the removal
    // did not make the walk skip it.
    EXPECT_EQ(second.curve->times.size(), 3u);
    EXPECT_EQ(first.clock->GetReferenceCount(), 1);
}

TEST_F(AnimationManagerTest, ClockOfDestroyedTargetIsDropped)
{
    Animation a = MakeAnimation(mTarget.Get(), 10.0);
    mManager->AddClock(a.clock.Get());
    mManager->AdvanceTime(0.1f);

    // This was the only reference to the target, as the clock does not count as an owner, so the
    // object is destroyed here.
    mTarget = nullptr;  // the target's own list goes with it
    EXPECT_FALSE(a.clock->IsTargetAlive());
    mManager->AdvanceTime(0.1f);
    EXPECT_TRUE(mManager->GetClockList().IsEmpty());
    // Still the one time from before: the walk notices the dead target and drops the clock without
    // applying its curves.
    EXPECT_EQ(a.curve->times.size(), 1u);
    EXPECT_EQ(a.clock->GetReferenceCount(), 1);
}

TEST_F(AnimationManagerTest, ClockWithoutActiveCurvesFinishesAtOnce)
{
    Animation a = MakeAnimation(mTarget.Get(), 10.0);
    // An inactive curve does not keep its clock running. The first advance finishes the clock
    // without calling UpdateValue, and the second takes it off both lists.
    a.instance->SetActive(false);
    mManager->AddClock(a.clock.Get());

    mManager->AdvanceTime(0.1f);
    EXPECT_TRUE(a.clock->IsFinished());
    EXPECT_TRUE(a.curve->times.empty());
    mManager->AdvanceTime(0.1f);
    EXPECT_TRUE(mManager->GetClockList().IsEmpty());
    EXPECT_TRUE(mTarget->GetAnimationClockList().IsEmpty());
}

TEST_F(AnimationManagerTest, AnimationDoesNotKeepItsTargetAlive)
{
    zv::AnimatableObject* target = mTarget.Get();
    Animation a = MakeAnimation(target, 10.0);
    mManager->AddClock(a.clock.Get());
    EXPECT_EQ(target->GetReferenceCount(), 1);
}

TEST_F(AnimationManagerTest, BadClocksAreRejected)
{
    EXPECT_THROW(mManager->AddClock(nullptr), zv::ArgumentException);

    // This clock never got a target, so there is no second list to enter it in.
    zv::RefPtr<zv::AnimationClock> noTarget = zv::NewObject<zv::AnimationClock>();
    EXPECT_THROW(mManager->AddClock(noTarget.Get()), zv::ArgumentException);

    Animation a = MakeAnimation(mTarget.Get(), 10.0);
    mManager->AddClock(a.clock.Get());
    // Adding the same clock twice must fail before either list changes; the two counts below would
    // show a half-done add.
    EXPECT_THROW(mManager->AddClock(a.clock.Get()), zv::InvalidOperationException);
    EXPECT_EQ(mManager->GetClockList().GetCount(), 1);
    EXPECT_EQ(mTarget->GetAnimationClockList().GetCount(), 1);

    EXPECT_THROW(a.clock->AddCurveInstance(nullptr), zv::ArgumentException);
}

}  // namespace

namespace {

TEST(AnimationManagerLifetimeTest, DestroyedManagerReleasesClocksFromLiveTargets)
{
    auto target = zv::NewObject<zv::AnimatableObject>();
    Animation a = MakeAnimation(target.Get(), 10.0);
    {
        auto manager = zv::NewObject<zv::detail::AnimationManager>();
        // The manager dies at the end of this block while the target lives on. Its destructor has
        // to take the clock out of the target's list, or the clock's count would stay at 2.
        manager->AddClock(a.clock.Get());
    }
    EXPECT_TRUE(target->GetAnimationClockList().IsEmpty());
    EXPECT_EQ(a.clock->GetReferenceCount(), 1);
}

}  // namespace
