#pragma once

#include "Base/Enum.h"

namespace zv {

// Modifier keys held with a key, as bit flags.
class ModifierKeys : public Enum
{
public:
    enum : int32_t
    {
        None = 0,
        Alt = 1,
        Shift = 2,
        Control = 4,
    };
    ZV_FLAGS_CLASS_MEMBERS(ModifierKeys);
};

}  // namespace zv
