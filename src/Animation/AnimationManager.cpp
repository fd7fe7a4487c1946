#include "Animation/AnimationManager.h"

#include "Base/Exception.h"

#include <utility>

namespace zv::detail {

AnimationManager::AnimationManager() = default;

// Targets may outlive the engine; they let go of clocks that no manager
// will advance again.
AnimationManager::~AnimationManager()
{
    for (const RefPtr<AnimationClock>& clock : std::as_const(mClockList)) {
        if (RefPtr<AnimatableObject> target = clock->GetTargetObject()) {
            target->GetAnimationClockList().Remove(clock);
        }
    }
}

void AnimationManager::AddClock(AnimationClock* clock)
{
    if (clock == nullptr) {
        ZV_THROW(ArgumentException("the animation clock is null"));
    }
    RefPtr<AnimationClock> held(clock, true);
    if (mClockList.Contains(held)) {
        ZV_THROW(InvalidOperationException("the animation clock is already running"));
    }
    RefPtr<AnimatableObject> target = clock->GetTargetObject();
    if (target == nullptr) {
        ZV_THROW(ArgumentException("the animation clock has no target object"));
    }
    mClockList.Add(held);
    target->GetAnimationClockList().Add(held);
}

void AnimationManager::AdvanceTime(float elapsedTime)
{
    // By index: a curve may start another clock during the walk, which then
    // joins at the end of the list.
    int index = 0;
    while (index < mClockList.GetCount()) {
        const RefPtr<AnimationClock> clock = mClockList.GetAt(index);
        if (!clock->IsFinished() && clock->IsTargetAlive()) {
            clock->AdvanceTime(elapsedTime);
            ++index;
            continue;
        }
        if (RefPtr<AnimatableObject> target = clock->GetTargetObject()) {
            target->GetAnimationClockList().Remove(clock);
        }
        mClockList.RemoveAt(index);
    }
}

}  // namespace zv::detail
