#pragma once

#include "Base/Enum.h"

namespace zv {

// What a sprite's sort depth is.
class SpriteSortDepthBasis : public Enum
{
public:
    enum : int32_t
    {
        // The position's z.
        PositionZ = 0,
        // The squared distance from the view position.
        ViewPointDistance = 1,
    };
    ZV_ENUM_CLASS_MEMBERS(SpriteSortDepthBasis);
};

}  // namespace zv
