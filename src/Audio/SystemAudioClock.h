#pragma once

#include "Audio/IAudioClock.h"

namespace zv::detail {

// The monotonic system clock, in milliseconds as 64 bits, so that a long
// session never wraps.
class SystemAudioClock : public IAudioClock
{
public:
    uint64_t GetTickCount() override;
    void Sleep(uint32_t milliseconds) override;
};

}  // namespace zv::detail
