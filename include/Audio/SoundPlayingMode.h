#pragma once

#include <cstdint>

namespace zv {

// The kind of player a sound gets. Values outside the table are read as
// Auto.
enum class SoundPlayingMode : int32_t
{
    Auto = 0,       // chosen from the decoded size
    OnMemory = 1,   // the whole decoded sound in one buffer
    Streaming = 2,
    Midi = 3,
};

}  // namespace zv
