#pragma once

#include <cstdint>
#include <functional>

namespace zv::detail {

// The time limit of a controller's vibration, on a millisecond clock that
// wraps like the system tick count.
class VibrationTimer
{
public:
    using Clock = std::function<uint32_t()>;

    explicit VibrationTimer(Clock clock);

    // A time of 0 or less: no limit, the timer is cleared.
    void Start(int time);
    void Clear();
    bool IsRunning() const { return mRunning; }
    uint32_t GetTime() const { return mTime; }
    // True once a running timer's time has passed.
    bool IsDue() const;

private:
    Clock mClock;
    uint32_t mStart = 0;
    uint32_t mTime = 0;
    bool mRunning = false;
};

}  // namespace zv::detail
