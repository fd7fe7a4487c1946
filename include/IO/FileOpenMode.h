#pragma once

#include "Base/Enum.h"

#include <cstdint>

namespace zv {

// How a file stream opens its file, as flags. Append wins over Truncate;
// Deferring opens the file at the first operation instead of at Open.
class FileOpenMode : public Enum
{
public:
    enum : int32_t
    {
        Read = 1,
        Write = 2,
        ReadWrite = 3,
        Append = 4,
        Truncate = 8,
        Deferring = 256,
    };

    ZV_FLAGS_CLASS_MEMBERS(FileOpenMode);
};

inline FileOpenMode operator|(FileOpenMode mode, int32_t flags)
{
    return FileOpenMode(mode.GetValue() | flags);
}

}  // namespace zv
