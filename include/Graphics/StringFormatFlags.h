#pragma once

#include "Base/Enum.h"

namespace zv {

// How the graphics context lays out text in an area.
class StringFormatFlags : public Enum
{
public:
    enum : int32_t
    {
        None = 0,
        LeftAlignment = 1,
        CenterAlignment = 2,
        RightAlignment = 4,
    };
    ZV_FLAGS_CLASS_MEMBERS(StringFormatFlags);
};

}  // namespace zv
