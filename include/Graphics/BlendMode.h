#pragma once

#include "Base/Enum.h"

namespace zv {

// The blend presets of a drawing context's SetBlendMode.
class BlendMode : public Enum
{
public:
    enum : int32_t
    {
        Normal = 0,
        Alpha = 1,
        Add = 2,
        AddOpaqueSource = 3,
        Sub = 4,
        SubOpaqueSource = 5,
        Mul = 6,
    };
    ZV_ENUM_CLASS_MEMBERS(BlendMode);
};

}  // namespace zv
