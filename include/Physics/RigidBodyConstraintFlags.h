#pragma once

#include "Base/Enum.h"

namespace zv::Physics {

// Axes of a rigid body that the simulation may not move it along (position)
// or turn it about (rotation), world axes.
class RigidBodyConstraintFlags : public Enum
{
public:
    enum : int32_t
    {
        None = 0,
        PositionX = 1,
        PositionY = 2,
        PositionZ = 4,
        RotationX = 8,
        RotationY = 16,
        RotationZ = 32,
    };
    ZV_FLAGS_CLASS_MEMBERS(RigidBodyConstraintFlags);
};

}  // namespace zv::Physics
