#pragma once

#include "Animation/AnimationClock.h"
#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Reflection/ReflectionObject.h"

namespace zv::detail {

// Advances the running animation clocks once per frame and drops the ones
// that have finished or whose target is gone.
class AnimationManager : public tr::ReflectionObject
{
public:
    AnimationManager();
    ~AnimationManager() override;

    void Initialize() {}

    // Starts `clock` running: it joins this manager's list and its target's.
    void AddClock(AnimationClock* clock);
    void AdvanceTime(float elapsedTime);

    const Array<RefPtr<AnimationClock>>& GetClockList() const { return mClockList; }

private:
    Array<RefPtr<AnimationClock>> mClockList;
};

}  // namespace zv::detail
