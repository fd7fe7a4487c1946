#pragma once

#include "Base/Enum.h"

namespace zv {

// What happens to text that does not fit its area. Only None is laid out.
class TextTrimming : public Enum
{
public:
    enum : int32_t
    {
        None = 0,
        // Cut with an ellipsis.
        CharacterEllipsis = 1,
    };

    ZV_ENUM_CLASS_MEMBERS(TextTrimming);
};

}  // namespace zv
