#pragma once

#include "Base/Enum.h"

namespace zv {

class CameraProjection : public Enum
{
public:
    enum : int32_t
    {
        // Pixels: origin at the top left, x to the right, y downward.
        Projection2D = 0,
        // Left-handed perspective from the look-at view.
        Projection3D = 1,
    };
    ZV_ENUM_CLASS_MEMBERS(CameraProjection);
};

}  // namespace zv
