#pragma once

#include <cstdint>

namespace zv {

enum class SoundLoadingMode : int32_t
{
    Sync = 0,   // loaded, and the player made, on the creating thread
    ASync = 1,  // loaded on the I/O thread, the player made by the polling thread
};

}  // namespace zv
