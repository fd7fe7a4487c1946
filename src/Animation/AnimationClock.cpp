/*
 * Keeps a running time and applies it to a list of curve instances, noting whether any of them
 * still has work to do.
 */
#include "Animation/AnimationClock.h"

#include "Base/Exception.h"

namespace zv {

AnimationClock::AnimationClock() = default;

AnimationClock::~AnimationClock() = default;

// Null is accepted here, but AnimationManager::AddClock refuses a clock without a target.
void AnimationClock::SetTargetObject(AnimatableObject* target)
{
    mTargetObject = target;
}

void AnimationClock::AddCurveInstance(AnimationCurveInstance* instance)
{
    if (instance == nullptr) {
        ZV_THROW(ArgumentException("the curve instance is null"));
    }
    mCurveInstanceList.Add(RefPtr<AnimationCurveInstance>(instance, true));
}

// Only this method moves mCurrentTime; calling SetTime directly evaluates the curves at another
// time without shifting the clock.
void AnimationClock::AdvanceTime(float elapsedTime)
{
    mCurrentTime += elapsedTime;
    SetTime(mCurrentTime);
}

void AnimationClock::SetTime(double time)
{
    // Assumed finished until an active curve reports otherwise, so a clock with no active curves
    // finishes at once.
    mIsFinished = true;
    // A copy, so that a curve that changes the list does not move it under
    // this walk.
    const Array<RefPtr<AnimationCurveInstance>> instances = mCurveInstanceList;
    for (const RefPtr<AnimationCurveInstance>& instance : instances) {
        if (!instance->IsActive()) {
            continue;
        }
        if (instance->GetCurve()->UpdateValue(instance.Get(), time)) {
            mIsFinished = false;
        }
    }
}

}  // namespace zv
