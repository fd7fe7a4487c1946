#pragma once

#include "Base/Enum.h"

#include <cstdint>

namespace zv {

// Attributes of a file-system entry, as flags.
class FileAttribute : public Enum
{
public:
    enum : int32_t
    {
        Normal = 0,
        Directory = 1,
        ReadOnly = 2,
        Hidden = 4,
    };

    ZV_FLAGS_CLASS_MEMBERS(FileAttribute);
};

}  // namespace zv
