#pragma once

#include "Base/Common.h"

#include <cstdarg>
#include <cstdint>
#include <string>

namespace zv {

template <typename TChar>
class GenericString;
template <typename TChar>
class GenericStringArray;

enum class CaseSensitivity
{
    CaseSensitive = 0,
    // Characters are folded with StringTraits::ToUpper before comparing.
    CaseInsensitive = 1,
};

enum class StringSplitOptions
{
    None = 0,
    RemoveEmptyEntries = 1,
};

enum class NumberConversionResult
{
    Success = 0,
    // Null text, unsupported base, text too long.
    ArgsError = 1,
    FormatError = 2,
    Overflow = 3,
};

// A C-runtime locale handle (locale_t, _locale_t), opaque so that no public
// header needs the runtime's declarations. Being a class, it cannot be
// mistaken for the first variadic argument of SPrintf.
struct NativeLocaleHandle
{
    void* Value = nullptr;
};

namespace detail {

// Lets one source literal serve the narrow and the wide instantiation:
// SelectCharLiteral<TChar>("\r\n", ZV_W("\r\n")).
template <typename TChar>
constexpr const TChar* SelectCharLiteral(const char* narrow, const WChar* wide);

template <>
constexpr const char* SelectCharLiteral<char>(const char* narrow, const WChar*)
{
    return narrow;
}

template <>
constexpr const WChar* SelectCharLiteral<WChar>(const char*, const WChar* wide)
{
    return wide;
}

template <typename TChar>
constexpr TChar SelectCharLiteral(char narrow, WChar wide);

template <>
constexpr char SelectCharLiteral<char>(char narrow, WChar)
{
    return narrow;
}

template <>
constexpr WChar SelectCharLiteral<WChar>(char, WChar wide)
{
    return wide;
}

}  // namespace detail

// The character functions under the engine's strings. Every function exists
// for narrow text (the system code page) and for wide text (UTF-16 units,
// compared as unsigned 16-bit values), with one algorithm behind both.
// Lengths and positions are int counts of characters; a negative length
// means "up to the terminating NUL".
class StringTraits
{
public:
    // Space, tab, line feed, vertical tab, form feed, carriage return; no
    // other value, whatever the locale.
    static bool IsSpace(char ch);
    static bool IsSpace(WChar ch);

    // Only 'a'..'z' change; the forms differ in how the argument is widened.
    static char ToUpper(char ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<char>(ch - 'a' + 'A') : ch; }
    static unsigned char ToUpper(unsigned char ch)
    {
        return (ch >= 'a' && ch <= 'z') ? static_cast<unsigned char>(ch - 'a' + 'A') : ch;
    }
    static int ToUpper(int ch) { return (ch >= 'a' && ch <= 'z') ? ch - 'a' + 'A' : ch; }
    static WChar ToUpper(WChar ch) { return (ch >= 'a' && ch <= 'z') ? static_cast<WChar>(ch - 'a' + 'A') : ch; }

    static int StrLen(const char* str);
    static int StrLen(const WChar* str);
    static int StrLen(const char32_t* str);

    // Bounds-checked copies: a null argument or a destination that cannot
    // hold the text and its terminator throws (the destination is then
    // left as the empty text when it has room for one character).
    static void StrCpy(char* dest, int destSize, const char* src);
    static void StrCpy(WChar* dest, int destSize, const WChar* src);
    // Copies at most count characters of src and terminates.
    static void StrNCpy(char* dest, int destSize, const char* src, int count);
    static void StrNCpy(WChar* dest, int destSize, const WChar* src, int count);

    static int StrNCmp(const char* s1, const char* s2, int count);
    static int StrNCmp(const WChar* s1, const WChar* s2, int count);
    static int StrNICmp(const char* s1, const char* s2, int count);
    static int StrNICmp(const WChar* s1, const WChar* s2, int count);
    // An equality test: 0 exactly when both texts have the same length and
    // match ignoring case; any other result gives no order.
    static int StrICmp(const char* s1, const char* s2);
    static int StrICmp(const WChar* s1, const WChar* s2);

    static int Compare(char ch1, char ch2, CaseSensitivity cs);
    static int Compare(WChar ch1, WChar ch2, CaseSensitivity cs);
    // With a negative count the whole texts are compared; otherwise only
    // the first count characters take part.
    static int Compare(const char* str1, int len1, const char* str2, int len2, int count, CaseSensitivity cs);
    static int Compare(const WChar* str1, int len1, const WChar* str2, int len2, int count, CaseSensitivity cs);
    static int Compare(const char* str1, const char* str2, int count, CaseSensitivity cs);
    static int Compare(const WChar* str1, const WChar* str2, int count, CaseSensitivity cs);

    static bool StartsWith(const char* str1, int len1, const char* str2, int len2, CaseSensitivity cs);
    static bool StartsWith(const WChar* str1, int len1, const WChar* str2, int len2, CaseSensitivity cs);
    static bool EndsWith(const char* str1, int len1, const char* str2, int len2, CaseSensitivity cs);
    static bool EndsWith(const WChar* str1, int len1, const WChar* str2, int len2, CaseSensitivity cs);

    // A null text throws zv::ArgumentException.
    static int IndexOf(const char* str1, int len1, const char* str2, int len2, int startIndex, CaseSensitivity cs);
    static int IndexOf(const WChar* str1, int len1, const WChar* str2, int len2, int startIndex,
                       CaseSensitivity cs);
    // Searches backwards from startIndex (-1: the last character) over count
    // characters (-1: back to the start).
    static int LastIndexOf(const char* str1, int len1, const char* str2, int len2, int startIndex, int count,
                           CaseSensitivity cs);
    static int LastIndexOf(const WChar* str1, int len1, const WChar* str2, int len2, int startIndex, int count,
                           CaseSensitivity cs);
    // Non-overlapping occurrences.
    static int CountString(const char* str1, int len1, const char* str2, int len2, CaseSensitivity cs);
    static int CountString(const WChar* str1, int len1, const WChar* str2, int len2, CaseSensitivity cs);
    // '*' matches any run, '?' any one character; case-sensitive.
    static bool Match(const char* pattern, const char* str);
    static bool Match(const WChar* pattern, const WChar* str);

    // Clamped pieces of a NUL-terminated text.
    static GenericString<char> Left(const char* str, int count);
    static GenericString<WChar> Left(const WChar* str, int count);
    static GenericString<char> Right(const char* str, int count);
    static GenericString<WChar> Right(const WChar* str, int count);
    static GenericString<char> Mid(const char* str, int start, int count);
    static GenericString<WChar> Mid(const WChar* str, int start, int count);

    // Pieces between the occurrences of the terminated delimiter (found
    // case-sensitively); empty pieces stay unless RemoveEmptyEntries. A null
    // text or delimiter throws zv::ArgumentException.
    static GenericStringArray<char> Split(const char* str, const char* delimiter, StringSplitOptions options);
    static GenericStringArray<WChar> Split(const WChar* str, const WChar* delimiter, StringSplitOptions options);

    // The sub-range of (str, len) without leading and trailing white space.
    static void Trim(const char* str, int len, const char** outBegin, int* outLength);
    static void Trim(const WChar* str, int len, const WChar** outBegin, int* outLength);

    // Length of the line break at pos: 2 for CR LF, 1 for a lone CR or LF.
    static int CheckNewLineSequence(const char* pos, const char* end);
    static int CheckNewLineSequence(const WChar* pos, const WChar* end);
    // outIndex receives the line break's position counted from begin.
    static bool FindNextNewLine(const char* begin, const char* end, int* outIndex, int* outNewLineLength);
    static bool FindNextNewLine(const WChar* begin, const WChar* end, int* outIndex, int* outNewLineLength);

    // Formatting over the C runtime. The sized forms write at most
    // bufferSize - 1 characters and a terminator and answer the count
    // written, or -1 when the text was cut or could not be formatted. In
    // wide formats %s and %c take wide text and %hs, %S, %hc, %C narrow text,
    // on every target.
    static int VSCPrintf(const char* format, NativeLocaleHandle locale, va_list args);
    static int VSCPrintf(const WChar* format, NativeLocaleHandle locale, va_list args);
    static int VSPrintf(char* buffer, int bufferSize, const char* format, NativeLocaleHandle locale, va_list args);
    static int VSPrintf(WChar* buffer, int bufferSize, const WChar* format, NativeLocaleHandle locale,
                        va_list args);
    static int SPrintf(char* buffer, int bufferSize, const char* format, NativeLocaleHandle locale, ...);
    static int SPrintf(WChar* buffer, int bufferSize, const WChar* format, NativeLocaleHandle locale, ...);
    // The same in the calling thread's current C locale.
    static int VSPrintf(char* buffer, int bufferSize, const char* format, va_list args);
    static int VSPrintf(WChar* buffer, int bufferSize, const WChar* format, va_list args);
    static int SPrintf(char* buffer, int bufferSize, const char* format, ...);
    static int SPrintf(WChar* buffer, int bufferSize, const WChar* format, ...);

    // The process-wide "C" locale, created on first use.
    static NativeLocaleHandle GetCLocale();

    // length characters of system multi-byte text as UTF-16.
    static void ConvertMultiToWide(std::basic_string<WChar>& out, const char* input, int length);

    // Integer parsing: leading white space, one sign, then digits; base 0
    // picks 16 for 0x, 8 for a leading 0 and 10 otherwise. Parsing stops at
    // the first character that is no hexadecimal digit; a digit that the
    // base does not allow is a format error. outEndPtr and outResult may be
    // null; after ArgsError or FormatError the value is 0 and outEndPtr is
    // not written.
    static int8_t ToInt8(const char* str, int len, int base, const char** outEndPtr,
                         NumberConversionResult* outResult);
    static int8_t ToInt8(const WChar* str, int len, int base, const WChar** outEndPtr,
                         NumberConversionResult* outResult);
    static int16_t ToInt16(const char* str, int len, int base, const char** outEndPtr,
                           NumberConversionResult* outResult);
    static int16_t ToInt16(const WChar* str, int len, int base, const WChar** outEndPtr,
                           NumberConversionResult* outResult);
    static int32_t ToInt32(const char* str, int len, int base, const char** outEndPtr,
                           NumberConversionResult* outResult);
    static int32_t ToInt32(const WChar* str, int len, int base, const WChar** outEndPtr,
                           NumberConversionResult* outResult);
    static int64_t ToInt64(const char* str, int len, int base, const char** outEndPtr,
                           NumberConversionResult* outResult);
    static int64_t ToInt64(const WChar* str, int len, int base, const WChar** outEndPtr,
                           NumberConversionResult* outResult);
    static uint8_t ToUInt8(const char* str, int len, int base, const char** outEndPtr,
                           NumberConversionResult* outResult);
    static uint8_t ToUInt8(const WChar* str, int len, int base, const WChar** outEndPtr,
                           NumberConversionResult* outResult);
    static uint16_t ToUInt16(const char* str, int len, int base, const char** outEndPtr,
                             NumberConversionResult* outResult);
    static uint16_t ToUInt16(const WChar* str, int len, int base, const WChar** outEndPtr,
                             NumberConversionResult* outResult);
    static uint32_t ToUInt32(const char* str, int len, int base, const char** outEndPtr,
                             NumberConversionResult* outResult);
    static uint32_t ToUInt32(const WChar* str, int len, int base, const WChar** outEndPtr,
                             NumberConversionResult* outResult);
    static uint64_t ToUInt64(const char* str, int len, int base, const char** outEndPtr,
                             NumberConversionResult* outResult);
    static uint64_t ToUInt64(const WChar* str, int len, int base, const WChar** outEndPtr,
                             NumberConversionResult* outResult);

    // The shared core of the integer parsers; the limits are those of the
    // target width.
    static NumberConversionResult StrToNumInternal(const char* str, int len, int base, bool isUnsigned,
                                                   uint64_t minMagnitude, uint64_t signedMax, uint64_t unsignedMax,
                                                   const char** outEndPtr, uint64_t* outValue);
    static NumberConversionResult StrToNumInternal(const WChar* str, int len, int base, bool isUnsigned,
                                                   uint64_t minMagnitude, uint64_t signedMax, uint64_t unsignedMax,
                                                   const WChar** outEndPtr, uint64_t* outValue);

    // Parses in the "C" locale. Ranges of 512 characters or more are refused
    // with ArgsError. An underflow gives the nearest representable value and
    // Success; an overflow (or an infinity) gives Overflow.
    static double ToDouble(const char* str, int len, const char** outEndPtr, NumberConversionResult* outResult);
    static double ToDouble(const WChar* str, int len, const WChar** outEndPtr, NumberConversionResult* outResult);
};

}  // namespace zv
