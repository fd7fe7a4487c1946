#pragma once

#include "Base/Common.h"
#include "Base/Exception.h"
#include "Text/UnicodeUtils.h"

#include <cstddef>
#include <cstdint>

namespace zv::detail {

[[noreturn]] inline void ThrowOutputTooSmall()
{
    ZV_THROW(EncodingException("The output buffer is too small."));
}

inline void RequireRoom(std::ptrdiff_t room, std::ptrdiff_t needed)
{
    if (room < needed) {
        ThrowOutputTooSmall();
    }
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

// Codecs whose output count is known only at the end start from an empty
// output: a call that fails or has no input leaves an empty string and zero
// counts. False when there is no input to convert.
template<typename Element>
bool StartOutput(Element* output, int outputSize, int inputSize, int& outBytesUsed, int& outCharsUsed)
{
    if (outputSize > 0) {
        output[0] = 0;
    }
    outBytesUsed = 0;
    outCharsUsed = 0;
    return inputSize > 0;
}

// Characters of UTF-16 text, a surrogate pair counting once; a lone
// surrogate is a failure.
inline int CountCharsStrict(const WChar* units, int count)
{
    int chars = 0;
    if (UnicodeUtils::GetUTF16CharCount(units, count, true, &chars) != UTFConversionResult::Success) {
        ZV_THROW(EncodingException());
    }
    return chars;
}

// The code point of one unit or of a surrogate pair.
inline char32_t CodePointOf(const WChar* units, int count)
{
    const WChar* cursor = units;
    char32_t codePoint = 0;
    if (UnicodeUtils::ConvertCharUTF16toUTF32(cursor, units + count, nullptr, &codePoint) !=
        UTFConversionResult::Success) {
        ZV_THROW(EncodingException());
    }
    return codePoint;
}

// Whether a character conversion into the output worked; running out of
// output is the codec's own failure, whatever the conversion calls it.
inline bool Converted(UTFConversionResult result)
{
    if (result == UTFConversionResult::TargetExhausted) {
        ThrowOutputTooSmall();
    }
    return result == UTFConversionResult::Success;
}

// A character without a mapping takes one substitute, a surrogate pair as
// much as a single unit: steps i over the low half of a pair.
inline void SkipLowSurrogate(const WChar* input, int count, int& i)
{
    if (IsHighSurrogate(static_cast<uint16_t>(input[i])) && i + 1 < count &&
        IsLowSurrogate(static_cast<uint16_t>(input[i + 1]))) {
        ++i;
    }
}

}  // namespace zv::detail
