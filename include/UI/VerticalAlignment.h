#pragma once

#include "Base/Enum.h"

namespace zv {

// Placement of an element inside the height it is arranged in.
class VerticalAlignment : public Enum
{
public:
    enum : int32_t
    {
        Top = 0,
        Center = 1,
        Bottom = 2,
        Stretch = 3,
    };
    ZV_ENUM_CLASS_MEMBERS(VerticalAlignment);
};

}  // namespace zv
