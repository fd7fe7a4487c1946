#pragma once

#include "Base/Enum.h"

namespace zv {

// Layout of the pixels of a bitmap.
class PixelFormat : public Enum
{
public:
    enum : int32_t
    {
        Unknown = 0,
        // One bit per pixel, most significant bit first.
        A1 = 1,
        // One byte of coverage.
        A8 = 2,
        R8G8B8A8 = 3,
        // The fourth byte is ignored when read.
        R8G8B8X8 = 4,
        B8G8R8A8 = 5,
        B8G8R8X8 = 6,
        R32G32B32A32_Float = 7,
    };
    // Values 0 to Count - 1 name a format.
    static constexpr int32_t Count = 8;

    ZV_ENUM_CLASS_MEMBERS(PixelFormat);
};

}  // namespace zv
