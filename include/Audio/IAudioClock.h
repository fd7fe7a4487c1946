#pragma once

#include <cstdint>

namespace zv::detail {

// Where the audio polling thread reads the time and waits between passes.
// The audio manager runs on a monotonic system clock; tests hand in one of
// their own that runs each pass on demand.
class IAudioClock
{
public:
    virtual ~IAudioClock() = default;

    // Milliseconds from an arbitrary origin; never goes backwards.
    virtual uint64_t GetTickCount() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

}  // namespace zv::detail
