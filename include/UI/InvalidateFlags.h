#pragma once

#include "Base/Enum.h"

namespace zv::detail {

// What an element must refresh; a set of bits.
class InvalidateFlags : public Enum
{
public:
    enum : int32_t
    {
        None = 0,
        Layout = 2,
        Rendering = 4,
        Style = 8,
    };
    InvalidateFlags& operator&=(int32_t bits)
    {
        SetValue(GetValue() & bits);
        return *this;
    }
    ZV_FLAGS_CLASS_MEMBERS(InvalidateFlags);
};

}  // namespace zv::detail
