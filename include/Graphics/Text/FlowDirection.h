#pragma once

#include "Base/Enum.h"

namespace zv {

// The direction characters follow one another. Only LeftToRight is laid
// out.
class FlowDirection : public Enum
{
public:
    enum : int32_t
    {
        LeftToRight = 0,
        RightToLeft = 1,
        TopToBottom = 2,
    };

    ZV_ENUM_CLASS_MEMBERS(FlowDirection);
};

}  // namespace zv
