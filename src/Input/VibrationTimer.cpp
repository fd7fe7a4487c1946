/*
 * Remembers when a vibration began and for how long, and reports when its time is up by the
 * supplied clock.
 */
#include "Input/VibrationTimer.h"

#include <utility>

namespace zv::detail {

VibrationTimer::VibrationTimer(Clock clock) : mClock(std::move(clock)) {}

void VibrationTimer::Start(int time)
{
    if (time <= 0) {
        Clear();
        return;
    }
    mStart = mClock();
    mTime = static_cast<uint32_t>(time);
    mRunning = true;
}

void VibrationTimer::Clear()
{
    mStart = 0;
    mTime = 0;
    mRunning = false;
}

// Started at 0xFFFFFFF0 and read at 0x10, 32 ticks have passed.
bool VibrationTimer::IsDue() const
{
    // The difference survives the tick count's wrap.
    return mRunning && mClock() - mStart >= mTime;
}

}  // namespace zv::detail
