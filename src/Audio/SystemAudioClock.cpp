/*
 * Reads steady_clock, which never runs backwards, so the difference between two ticks holds even
 * when the wall clock is changed.
 */
#include "SystemAudioClock.h"

#include "Threading/Thread.h"

#include <chrono>

namespace zv::detail {

uint64_t SystemAudioClock::GetTickCount()
{
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void SystemAudioClock::Sleep(uint32_t milliseconds)
{
    Thread::Sleep(milliseconds);
}

}  // namespace zv::detail
