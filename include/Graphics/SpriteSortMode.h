#pragma once

#include "Base/Enum.h"

namespace zv {

// How a sprite renderer orders its sprites before it batches them: by
// depth in one direction, and by texture to make longer batches. With
// Texture the depth decides first and the texture only between equal
// depths; Texture alone keeps the submission order.
class SpriteSortMode : public Enum
{
public:
    enum : int32_t
    {
        None = 0,
        DepthBackToFront = 1,
        DepthFrontToBack = 2,
        Texture = 4,
    };
    ZV_FLAGS_CLASS_MEMBERS(SpriteSortMode);
};

}  // namespace zv
