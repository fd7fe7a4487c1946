#pragma once

#include "Base/Common.h"
#include "Base/Exception.h"

#include <cstdint>

namespace zv::detail {

[[noreturn]] inline void ThrowOutputTooSmall()
{
    ZV_THROW(EncodingException("The output buffer is too small."));
}

// A character without a mapping: the codec's fallback character when it has
// one, else the failure.
inline int RequireFallback(int fallbackChar)
{
    if (fallbackChar == 0) {
        ZV_THROW(EncodingException());
    }
    return fallbackChar;
}

inline void PutUnit(WChar*& out, WChar* end, uint32_t unit)
{
    if (out >= end) {
        ThrowOutputTooSmall();
    }
    *out++ = static_cast<WChar>(unit);
}

inline void PutByte(uint8_t*& out, uint8_t* end, uint32_t byte)
{
    if (out >= end) {
        ThrowOutputTooSmall();
    }
    *out++ = static_cast<uint8_t>(byte);
}

inline bool IsHighSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDBFF;
}

inline bool IsLowSurrogate(uint32_t unit)
{
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

inline bool IsSurrogate(uint32_t unit)
{
    return unit >= 0xD800 && unit <= 0xDFFF;
}

}  // namespace zv::detail
