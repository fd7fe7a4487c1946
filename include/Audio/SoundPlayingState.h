/*
 * Tells whether a sound is stopped, playing or paused; zero-initialised means Stopped.
 */
#pragma once

#include <cstdint>

namespace zv {

enum class SoundPlayingState : int32_t
{
    Stopped = 0,
    Playing = 1,
    Paused = 2,
};

}  // namespace zv
