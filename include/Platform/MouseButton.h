/*
 * Identifies one mouse button at a time by number.
 */
#pragma once

#include "Base/Enum.h"

namespace zv {

class MouseButton : public Enum
{
public:
    // Not bit flags: Left | Right is 3, which is Middle.
    enum : int32_t
    {
        None = 0,
        Left = 1,
        Right = 2,
        Middle = 3,
        X1 = 4,
        X2 = 5,
    };
    ZV_ENUM_CLASS_MEMBERS(MouseButton);
};

}  // namespace zv
