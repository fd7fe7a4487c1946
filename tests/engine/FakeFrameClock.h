#pragma once

#include "Game/IFrameClock.h"

#include <cstdint>
#include <functional>
#include <vector>

// A clock that only moves when told to: sleeping advances it by the sleep,
// and a test advances it by hand to stand for the work of a frame.
class FakeFrameClock : public zv::IFrameClock
{
public:
    explicit FakeFrameClock(uint64_t start = 1000) : mNow(start) {}

    uint64_t GetTickCount() override { return mNow; }
    void Sleep(uint32_t milliseconds) override
    {
        mSleeps.push_back(milliseconds);
        if (mOnSleep) {
            mOnSleep(milliseconds);
        }
        mNow += milliseconds;
    }

    void Advance(uint64_t milliseconds) { mNow += milliseconds; }
    uint64_t Now() const { return mNow; }
    const std::vector<uint32_t>& Sleeps() const { return mSleeps; }
    void ClearSleeps() { mSleeps.clear(); }
    // Runs before each sleep; a test may throw from it.
    void SetOnSleep(std::function<void(uint32_t)> onSleep) { mOnSleep = std::move(onSleep); }

private:
    uint64_t mNow;
    std::vector<uint32_t> mSleeps;
    std::function<void(uint32_t)> mOnSleep;
};
