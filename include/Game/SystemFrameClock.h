#pragma once

#include "Game/IFrameClock.h"

namespace zv {

// The system's monotonic millisecond clock and thread sleep.
class SystemFrameClock : public IFrameClock
{
public:
    uint64_t GetTickCount() override;
    void Sleep(uint32_t milliseconds) override;
};

}  // namespace zv
