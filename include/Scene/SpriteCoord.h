#pragma once

#include <cstdint>

namespace zv {

// Where a sprite's quad lies: one of six planes of 3D space, centred on the
// node's origin, or the 2D screen space with the origin at the top left.
enum class SpriteCoord : int32_t
{
    PlaneX = 0,
    PlaneY = 1,
    PlaneZ = 2,
    PlaneXInverse = 3,
    PlaneYInverse = 4,
    PlaneZInverse = 5,
    Coord2D = 6,
};

}  // namespace zv
