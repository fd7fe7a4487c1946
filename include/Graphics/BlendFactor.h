#pragma once

#include <cstdint>

namespace zv {

// Factor of the source or destination colour and alpha in blending.
enum class BlendFactor : int32_t
{
    Zero = 0,
    One = 1,
    SourceColor = 2,
    InverseSourceColor = 3,
    SourceAlpha = 4,
    InverseSourceAlpha = 5,
    DestinationColor = 6,
    InverseDestinationColor = 7,
    DestinationAlpha = 8,
    InverseDestinationAlpha = 9,
};

}  // namespace zv
