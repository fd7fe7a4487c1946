#pragma once

#include "Base/Enum.h"

namespace zv {

// The plane a 3D sprite lies in and the side it is seen unmirrored from:
// the positive side of the axis for PlaneX to PlaneZ, the negative side for
// the Inverse kinds. Coord2D is a flat screen sprite.
class SpriteCoord : public Enum
{
public:
    enum : int32_t
    {
        PlaneX = 0,
        PlaneY = 1,
        PlaneZ = 2,
        PlaneXInverse = 3,
        PlaneYInverse = 4,
        PlaneZInverse = 5,
        Coord2D = 6,
    };
    ZV_ENUM_CLASS_MEMBERS(SpriteCoord);
};

}  // namespace zv
