#pragma once

#include "Base/Enum.h"

namespace zv {

// The buffers a clear touches; flags combine by bitwise or.
class ClearFlags : public Enum
{
public:
    enum : int32_t
    {
        Color = 1,
        Depth = 2,
        Stencil = 4,
        All = 7,
    };
    ZV_FLAGS_CLASS_MEMBERS(ClearFlags);
};

}  // namespace zv
