#pragma once

#include <cstdint>

namespace zv::detail {

// A sound source's format as recognition and the decoders report it.
enum class SourceFormat : int32_t
{
    Unknown = 0,
    Wave = 1,
    Mp3 = 2,
    Ogg = 3,
    Midi = 4,
};

}  // namespace zv::detail
