#pragma once

#include <cstdint>

namespace zv {

// Where the frame loop reads the time and waits. The engine runs on the
// system clock; tests hand in a clock of their own so that frames run
// without real waiting.
class IFrameClock
{
public:
    virtual ~IFrameClock() = default;

    // Milliseconds from an arbitrary origin; never goes backwards.
    virtual uint64_t GetTickCount() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

}  // namespace zv
