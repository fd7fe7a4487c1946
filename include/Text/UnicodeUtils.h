#pragma once

#include "Base/Common.h"

#include <cstdint>

namespace zv {

enum class UTFConversionResult
{
    Success = 0,
    // A sequence is cut off by the end of the input.
    SourceExhausted = 1,
    TargetExhausted = 2,
    SourceIllegal = 3,
};

// In and out record of the conversions. The out counters are added to and
// never reset, so one record can follow a text through several calls.
struct UTFConversionOptions
{
    // 0 means strict: invalid input fails instead of being replaced.
    int ReplacementChar = 0;
    // In units of the source and of the target.
    int ConvertedSourceLength = 0;
    int ConvertedTargetLength = 0;
    int CharCount = 0;
    int ReplacedCharCount = 0;
};

// Stateless conversions between UTF-8, UTF-16 and UTF-32 on caller buffers.
// Nothing throws and nothing allocates; problems come back as result codes.
// A conversion stops at the first failing character and leaves the cursor
// (or the counters) at the start of that character. Options may be null,
// which means strict and no counting.
class UnicodeUtils
{
public:
    using UTF8Char = uint8_t;
    using UTF16Char = WChar;
    using UTF32Char = char32_t;

    static UTFConversionResult ConvertCharUTF8toUTF32(const UTF8Char*& cursor, const UTF8Char* end,
                                                      UTFConversionOptions* options, UTF32Char* outCodePoint);
    static UTFConversionResult ConvertCharUTF32toUTF8(UTF32Char codePoint, UTF8Char*& cursor, UTF8Char* end,
                                                      UTFConversionOptions* options);
    static UTFConversionResult ConvertCharUTF16toUTF32(const UTF16Char*& cursor, const UTF16Char* end,
                                                       UTFConversionOptions* options, UTF32Char* outCodePoint);
    static UTFConversionResult ConvertCharUTF32toUTF16(UTF32Char codePoint, UTF16Char*& cursor, UTF16Char* end,
                                                       UTFConversionOptions* options);

    // Lengths are in units of each side; a negative source length runs up
    // to the first 0 unit.
    static UTFConversionResult ConvertUTF8toUTF16(const UTF8Char* src, int srcLength, UTF16Char* dst, int dstLength,
                                                  UTFConversionOptions* options);
    static UTFConversionResult ConvertUTF8toUTF32(const UTF8Char* src, int srcLength, UTF32Char* dst, int dstLength,
                                                  UTFConversionOptions* options);
    static UTFConversionResult ConvertUTF16toUTF8(const UTF16Char* src, int srcLength, UTF8Char* dst, int dstLength,
                                                  UTFConversionOptions* options);
    static UTFConversionResult ConvertUTF16toUTF32(const UTF16Char* src, int srcLength, UTF32Char* dst,
                                                   int dstLength, UTFConversionOptions* options);
    static UTFConversionResult ConvertUTF32toUTF8(const UTF32Char* src, int srcLength, UTF8Char* dst, int dstLength,
                                                  UTFConversionOptions* options);
    static UTFConversionResult ConvertUTF32toUTF16(const UTF32Char* src, int srcLength, UTF16Char* dst,
                                                   int dstLength, UTFConversionOptions* options);

    static UTFConversionResult GetUTF8CharCount(const UTF8Char* src, int byteLength, bool strict, int* outCount);
    static UTFConversionResult GetUTF16CharCount(const UTF16Char* src, int unitLength, bool strict, int* outCount);
    static UTFConversionResult CheckUTF8TrailingBytes(const UTF8Char* lead, const UTF8Char* end, bool strict,
                                                      int* outTrailCount);
    static UTFConversionResult CheckUTF16Surrogate(const UTF16Char* unit, const UTF16Char* end, bool strict,
                                                   bool* outIsPair);
    static bool IsLegalUTF8(const UTF8Char* bytes, int length);
    static bool IsStrictConversion(const UTFConversionOptions* options);
};

}  // namespace zv
