#pragma once

#include <cstdint>

namespace zv {

// How the audio manager sets up MIDI playback: 0 not at all, 1 during
// start-up, 2 and 3 on a thread of its own.
using DirectMusicMode = int32_t;

}  // namespace zv
