#pragma once

namespace zv {

// Order in which Euler rotations are applied: XYZ rotates about X first,
// then Y, then Z (row vectors: Rx × Ry × Rz). The values cross the C API.
enum class RotationOrder : int
{
    XYZ = 0,
    YZX = 1,
    ZXY = 2,
};

}  // namespace zv
