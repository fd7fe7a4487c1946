#pragma once

#include <cstdint>

namespace zv {

// What a volume fade does at its end. Values outside the table act as
// Continue.
enum class SoundFadeBehavior : int32_t
{
    Continue = 0,
    StopPlaying = 1,
    StopPlayingAndResetVolume = 2,
    PausePlaying = 3,
    PausePlayingKeepVolume = 4,
};

}  // namespace zv
