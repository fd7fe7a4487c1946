#pragma once

#include "Animation/AnimationCurve.h"
#include "Base/RefPtr.h"

namespace zv {

// One curve played by a clock; an inactive instance is skipped.
class AnimationCurveInstance : public RefObject
{
public:
    explicit AnimationCurveInstance(AnimationCurve* curve) : mCurve(curve, true) {}

    AnimationCurve* GetCurve() const { return mCurve.Get(); }
    bool IsActive() const { return mIsActive; }
    void SetActive(bool active) { mIsActive = active; }

private:
    RefPtr<AnimationCurve> mCurve;
    bool mIsActive = true;
};

}  // namespace zv
