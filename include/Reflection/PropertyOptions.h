#pragma once

#include "Base/Enum.h"

namespace zv::tr {

// Options of a property's metadata; no option is defined yet.
class PropertyOptions : public Enum
{
public:
    enum Values
    {
        None = 0,
    };

    ZV_FLAGS_CLASS_MEMBERS(PropertyOptions);
};

}  // namespace zv::tr
