#pragma once

#include "Base/Enum.h"

namespace zv {

// Placement of an element inside the width it is arranged in.
class HorizontalAlignment : public Enum
{
public:
    enum : int32_t
    {
        Left = 0,
        Center = 1,
        Right = 2,
        Stretch = 3,
    };
    ZV_ENUM_CLASS_MEMBERS(HorizontalAlignment);
};

}  // namespace zv
