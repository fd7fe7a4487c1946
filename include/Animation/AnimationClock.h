#pragma once

#include "Animation/AnimatableObject.h"
#include "Animation/AnimationCurveInstance.h"
#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Reflection/ReflectionObject.h"
#include "Reflection/WeakRefPtr.h"

namespace zv {

// Plays a set of curve instances on one target object. The running time is
// held as a double so that a long-running clock keeps its resolution.
class AnimationClock : public tr::ReflectionObject
{
public:
    AnimationClock();
    ~AnimationClock() override;

    void SetTargetObject(AnimatableObject* target);
    // A strong reference while the target lives, otherwise empty.
    RefPtr<AnimatableObject> GetTargetObject() const { return mTargetObject.Lock(); }
    bool IsTargetAlive() const { return mTargetObject.IsAlive(); }

    void AddCurveInstance(AnimationCurveInstance* instance);
    const Array<RefPtr<AnimationCurveInstance>>& GetCurveInstanceList() const { return mCurveInstanceList; }

    // Adds `elapsedTime` seconds and applies the curves at the new total.
    void AdvanceTime(float elapsedTime);
    // Applies every active curve at `time`; the clock is finished when none
    // of them is still running.
    void SetTime(double time);

    float GetCurrentTime() const { return static_cast<float>(mCurrentTime); }
    bool IsFinished() const { return mIsFinished; }

private:
    tr::WeakRefPtr<AnimatableObject> mTargetObject;
    Array<RefPtr<AnimationCurveInstance>> mCurveInstanceList;
    double mCurrentTime = 0.0;
    bool mIsFinished = false;
};

}  // namespace zv
