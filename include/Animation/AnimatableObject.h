#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Reflection/ReflectionObject.h"

namespace zv {

class AnimationClock;

// An object that clocks can animate. It keeps the clocks that animate it;
// the clocks refer back to it only weakly, so an animation never keeps its
// target alive.
class AnimatableObject : public tr::ReflectionObject
{
public:
    AnimatableObject();
    ~AnimatableObject() override;

    Array<RefPtr<AnimationClock>>& GetAnimationClockList() { return mAnimationClockList; }
    const Array<RefPtr<AnimationClock>>& GetAnimationClockList() const { return mAnimationClockList; }

private:
    Array<RefPtr<AnimationClock>> mAnimationClockList;
};

}  // namespace zv
