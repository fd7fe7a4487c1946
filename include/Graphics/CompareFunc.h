#pragma once

#include "Base/Enum.h"

namespace zv {

// Comparison of an incoming depth or stencil value with the stored one.
class CompareFunc : public Enum
{
public:
    enum : int32_t
    {
        Never = 0,
        Less = 1,
        LessEqual = 2,
        Greater = 3,
        GreaterEqual = 4,
        Equal = 5,
        NotEqual = 6,
        Always = 7,
    };
    ZV_ENUM_CLASS_MEMBERS(CompareFunc);
};

}  // namespace zv
