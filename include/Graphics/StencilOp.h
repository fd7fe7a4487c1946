#pragma once

#include "Base/Enum.h"

namespace zv {

// What the stencil test does to the stored stencil value.
class StencilOp : public Enum
{
public:
    enum : int32_t
    {
        Keep = 0,
        Replace = 1,
    };
    ZV_ENUM_CLASS_MEMBERS(StencilOp);
};

}  // namespace zv
