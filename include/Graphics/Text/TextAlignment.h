#pragma once

#include "Base/Enum.h"

namespace zv {

// Horizontal placement of the lines of a text.
class TextAlignment : public Enum
{
public:
    enum : int32_t
    {
        Left = 0,
        Center = 1,
        Right = 2,
        Justify = 3,
    };

    ZV_ENUM_CLASS_MEMBERS(TextAlignment);
};

}  // namespace zv
