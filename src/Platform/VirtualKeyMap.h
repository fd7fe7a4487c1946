#pragma once

#include "Platform/Keys.h"

#include <cstdint>

namespace zv::detail {

// The one table from Windows virtual-key codes to the engine's key codes.
// The SDL layer maps a scancode to its key's virtual-key code first.
class VirtualKeyMap
{
public:
    // Unknown for every code the table does not list, including the plain
    // Shift, Control and Alt codes.
    static Keys ToKeys(uint32_t virtualKeyCode);
};

}  // namespace zv::detail
