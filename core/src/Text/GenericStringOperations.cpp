/*
 * Implements searching, slicing, replacing, number parsing and printf-style formatting of
 * GenericString for both character types. Searches and slices are thin calls into StringTraits,
 * while Remove and Replace build their result in a std::basic_string and leave the receiver as it
 * was. Number conversions run through ParseTrimmed, whose result ParseOrThrow turns into
 * exceptions and TryParse into a bool. Both SPrintf overloads collect their arguments and hand
 * them to FormatV, which measures the text first and then writes it. Macros stamp out the integer
 * members and the explicit instantiations.
 */
#include "Text/GenericString.h"

#include "Base/Assert.h"
#include "Base/ByteBuffer.h"
#include "Base/Exception.h"
#include "Text/GenericStringArray.h"
#include "Text/Locale.h"
#include "Text/StringRef.h"
#include "Text/StringTraits.h"

#include <cstdarg>
#include <vector>

namespace zv {

namespace {

// The stack buffer of SPrintf: texts up to this many characters need no
// allocation.
constexpr int kStackFormatLength = 1023;

// The shape shared by the StringTraits number parsers: text, length and base go in; the value is
// returned, with the place where parsing stopped and the outcome written through the two pointers.
template <typename TChar, typename TValue>
using Parser = TValue (*)(const TChar*, int, int, const TChar**, NumberConversionResult*);

// Trims, parses and checks that nothing but the number remains.
template <typename TChar, typename TValue>
NumberConversionResult ParseTrimmed(const GenericString<TChar>& str, int base, Parser<TChar, TValue> parser,
                                    TValue* outValue)
{
    const TChar* begin = nullptr;
    int length = 0;
    // Trim reports a window as start and length. For " 42 " that is the "42" inside, with length
    // 2.
    StringTraits::Trim(str.c_str(), str.GetLength(), &begin, &length);
    const TChar* end = begin;
    NumberConversionResult result = NumberConversionResult::Success;
    const TValue value = parser(begin, length, base, &end, &result);
    // A parser may stop early and still report success. For "42x" the window is 3 long; if parsing
    // stops after 2 characters, end differs from begin + length and the text is rejected. An
    // Overflow or ArgsError is kept as it is, since only Success is downgraded.
    if (result == NumberConversionResult::Success && end != begin + length) {
        result = NumberConversionResult::FormatError;
    }
    // The output is written on success alone, so callers keep their own initial value after a
    // failure.
    if (result == NumberConversionResult::Success) {
        *outValue = value;
    }
    return result;
}

// Backs the To... members: each failure kind becomes its own exception type, and a value is
// returned only for Success.
template <typename TChar, typename TValue>
TValue ParseOrThrow(const GenericString<TChar>& str, int base, Parser<TChar, TValue> parser)
{
    TValue value = 0;
    switch (ParseTrimmed(str, base, parser, &value)) {
    case NumberConversionResult::Success:
        return value;
    case NumberConversionResult::ArgsError:
        ZV_THROW(ArgumentException());
    case NumberConversionResult::Overflow:
        ZV_THROW(OverflowException());
    // FormatError lands here, along with any result that has no case of its own.
    default:
        ZV_THROW(InvalidFormatException());
    }
}

// Backs the TryTo... members: the reason for a failure is dropped and only false is reported. The
// caller's variable is left untouched in that case.
template <typename TChar, typename TValue>
bool TryParse(const GenericString<TChar>& str, int base, Parser<TChar, TValue> parser, TValue* outValue)
{
    TValue value = 0;
    if (ParseTrimmed(str, base, parser, &value) != NumberConversionResult::Success) {
        return false;
    }
    // A null outValue is allowed and turns the call into a mere check that the text is a number of
    // this type.
    if (outValue != nullptr) {
        *outValue = value;
    }
    return true;
}

// Measures and writes in the same "C" locale, so the text always fits the
// buffer it was measured for.
template <typename TChar>
GenericString<TChar> FormatV(const TChar* format, va_list args)
{
    if (format == nullptr) {
        ZV_THROW(ArgumentException("The format is null."));
    }
    // The "C" locale keeps the output independent of the user's settings: 1.5 is written with a
    // point, never with a comma. The handle belongs to the shared Locale object and must not be
    // freed here.
    const NativeLocaleHandle locale = Locale::GetC().GetNativeLocale();
    va_list list;
    // Formatting uses up a va_list, so the measuring pass and the writing pass each walk a fresh
    // copy of args, and each copy needs its own va_end.
    va_copy(list, args);
    const int count = StringTraits::VSCPrintf(format, locale, list);
    va_end(list);
    // A negative count means the format could not be processed. It has to be caught before the
    // size arithmetic below, where the cast to size_t would turn it into a huge number.
    if (count < 0) {
        ZV_THROW(InvalidFormatException());
    }
    if (count <= kStackFormatLength) {
        // The longest text taken here has 1023 characters and needs 1024 slots with its
        // terminator; the buffer has 1025. The size given to VSPrintf counts characters, not
        // bytes.
        TChar buffer[kStackFormatLength + 2] = {};
        va_copy(list, args);
        StringTraits::VSPrintf(buffer, kStackFormatLength + 2, format, locale, list);
        va_end(list);
        return GenericString<TChar>(buffer);
    }
    // ByteBuffer is sized in bytes, hence the factor sizeof(TChar); the extra slot is for the
    // terminator. A count of 2000 with a two-byte TChar asks for 4002 bytes.
    ByteBuffer buffer(static_cast<size_t>(count + 1) * sizeof(TChar), true);
    TChar* text = reinterpret_cast<TChar*>(buffer.GetData());
    va_copy(list, args);
    StringTraits::VSPrintf(text, count + 1, format, locale, list);
    va_end(list);
    // The length passed is count, without the terminator that was written after the text.
    return GenericString<TChar>(text, count);
}

}  // namespace

template <typename TChar>
int GenericString<TChar>::Compare(const TChar* str, int count, CaseSensitivity cs) const
{
    return StringTraits::Compare(c_str(), -1, str, -1, count, cs);
}

// str must be non-null and zero-terminated, because its length is measured with StrLen on each
// call. The same holds for the string overload of EndsWith.
template <typename TChar>
bool GenericString<TChar>::StartsWith(const TChar* str, CaseSensitivity cs) const
{
    ZV_ASSERT(str != 0);
    return StringTraits::StartsWith(c_str(), GetLength(), str, StringTraits::StrLen(str), cs);
}

template <typename TChar>
bool GenericString<TChar>::EndsWith(const TChar* str, CaseSensitivity cs) const
{
    ZV_ASSERT(str != 0);
    return StringTraits::EndsWith(c_str(), GetLength(), str, StringTraits::StrLen(str), cs);
}

template <typename TChar>
bool GenericString<TChar>::EndsWith(TChar ch, CaseSensitivity cs) const
{
    // The empty check must come first: with length 0 the index would be -1, outside the text.
    return !IsEmpty() && StringTraits::Compare(c_str()[GetLength() - 1], ch, cs) == 0;
}

template <typename TChar>
bool GenericString<TChar>::Contains(TChar ch, CaseSensitivity cs) const
{
    return IndexOf(ch, 0, cs) >= 0;
}

template <typename TChar>
bool GenericString<TChar>::Contains(const TChar* str, CaseSensitivity cs) const
{
    // Wrapping str in a GenericStringRef selects the IndexOf overload that searches for a text
    // rather than for a single character.
    return IndexOf(GenericStringRef<TChar>(str), 0, cs) >= 0;
}

template <typename TChar>
int GenericString<TChar>::IndexOf(const GenericStringRef<TChar>& str, int startIndex, CaseSensitivity cs) const
{
    return StringTraits::IndexOf(c_str(), GetLength(), str.GetBegin(), str.GetLength(), startIndex, cs);
}

template <typename TChar>
int GenericString<TChar>::IndexOf(TChar ch, int startIndex, CaseSensitivity cs) const
{
    // The zero character is the terminator and does not count as content, so it is reported as not
    // found. Contains(TChar) therefore returns false for it too.
    if (ch == 0) {
        return -1;
    }
    // The character is made into a one-character terminated string, so the text search can be
    // reused, including its handling of case.
    const TChar needle[2] = {ch, 0};
    return StringTraits::IndexOf(c_str(), GetLength(), needle, 1, startIndex, cs);
}

template <typename TChar>
int GenericString<TChar>::LastIndexOf(const TChar* str, int startIndex, int count, CaseSensitivity cs) const
{
    return StringTraits::LastIndexOf(c_str(), GetLength(), str, -1, startIndex, count, cs);
}

template <typename TChar>
int GenericString<TChar>::LastIndexOf(TChar ch, int startIndex, int count, CaseSensitivity cs) const
{
    const TChar needle[2] = {ch, 0};
    return StringTraits::LastIndexOf(c_str(), GetLength(), needle, 1, startIndex, count, cs);
}

// Left, Right and Mid hand over a bare C string without its length, so the end of the text can be
// found only by its terminator.
template <typename TChar>
GenericString<TChar> GenericString<TChar>::Left(int count) const
{
    return StringTraits::Left(c_str(), count);
}

template <typename TChar>
GenericString<TChar> GenericString<TChar>::Right(int count) const
{
    return StringTraits::Right(c_str(), count);
}

template <typename TChar>
GenericString<TChar> GenericString<TChar>::Mid(int start, int count) const
{
    return StringTraits::Mid(c_str(), start, count);
}

template <typename TChar>
GenericString<TChar> GenericString<TChar>::SubString(int startIndex, int length) const
{
    // Unlike Mid, this goes through the constructor that takes a source string and a range;
    // startIndex and length are passed on unchecked.
    return GenericString(*this, startIndex, length);
}

template <typename TChar>
GenericString<TChar> GenericString<TChar>::Trim() const
{
    const TChar* begin = nullptr;
    int length = 0;
    StringTraits::Trim(c_str(), GetLength(), &begin, &length);
    return GenericString(begin, length);
}

// Drops every character that compares equal to ch under cs: removing 'a' from "banana" gives
// "bnn". If nothing matches, the result is an equal text.
template <typename TChar>
GenericString<TChar> GenericString<TChar>::Remove(TChar ch, CaseSensitivity cs) const
{
    if (IsEmpty()) {
        return GenericString();
    }
    std::basic_string<TChar> kept;
    // The result can't be longer than the source, so one reservation covers all the appends below.
    kept.reserve(static_cast<size_t>(GetLength()));
    for (int i = 0; i < GetLength(); ++i) {
        if (StringTraits::Compare(c_str()[i], ch, cs) != 0) {
            kept += c_str()[i];
        }
    }
    return GenericString(kept.data(), static_cast<int>(kept.size()));
}

// Replaces matches from left to right, always case-sensitively. The search runs over the original
// text and resumes behind each match, so inserted text is never searched again and a "to" that
// contains "from" can't loop forever.
template <typename TChar>
GenericString<TChar> GenericString<TChar>::Replace(const GenericStringRef<TChar>& from,
                                                   const GenericStringRef<TChar>& to) const
{
    // An empty "from" must be refused: a match of length 0 would not move copied forward, and the
    // loop below relies on that progress to end.
    if (from.IsNullOrEmpty()) {
        ZV_THROW(ArgumentException("Nothing to replace."));
    }
    if (IsEmpty()) {
        return *this;
    }
    const TChar* text = c_str();
    const int length = GetLength();
    // A null or empty "to" counts as length 0, which makes the call delete the matches.
    const int toLength = to.IsNullOrEmpty() ? 0 : to.GetLength();
    std::basic_string<TChar> result;
    // Everything before this index has already been carried over to result. For "aXbXc" with "X"
    // replaced by "--", it goes 0, 2, 4 while result grows to "a--" and then "a--b--".
    int copied = 0;
    for (;;) {
        // Once a match ends exactly at the end of the text, copied equals length and no further
        // search is started.
        const int found = copied < length ? StringTraits::IndexOf(text, length, from.GetBegin(), from.GetLength(),
                                                                  copied, CaseSensitivity::CaseSensitive)
                                          : -1;
        if (found < 0) {
            break;
        }
        result.append(text + copied, text + found);
        if (toLength > 0) {
            result.append(to.GetBegin(), to.GetBegin() + toLength);
        }
        copied = found + from.GetLength();
    }
    // A match moves copied to at least 1, because "from" is not empty. Zero therefore means
    // nothing was found, and the string is returned as it is.
    if (copied == 0) {
        return *this;
    }
    // Adds what follows the last match, the "c" in the example above; this is an empty range when
    // the text ends with a match.
    result.append(text + copied, text + length);
    return GenericString(result.data(), static_cast<int>(result.size()));
}

template <typename TChar>
GenericStringArray<TChar> GenericString<TChar>::Split(const TChar* delimiter, StringSplitOptions options) const
{
    return StringTraits::Split(c_str(), delimiter, options);
}

// Defines the throwing and the non-throwing member for one integer type. The template arguments
// are spelled out so that the parameter has a concrete Parser type, against which the address of
// the StringTraits function is resolved.
#define ZV_STRING_NUMBER_MEMBERS(Name, Type)                                                         \
    template <typename TChar>                                                                        \
    Type GenericString<TChar>::To##Name(int base) const                                              \
    {                                                                                                \
        return ParseOrThrow<TChar, Type>(*this, base, &StringTraits::To##Name);                      \
    }                                                                                                \
    template <typename TChar>                                                                        \
    bool GenericString<TChar>::TryTo##Name(Type* outValue, int base) const                           \
    {                                                                                                \
        return TryParse<TChar, Type>(*this, base, &StringTraits::To##Name, outValue);                \
    }

// A type added here also needs its two lines in the instantiation list below.
ZV_STRING_NUMBER_MEMBERS(Int8, int8_t)
ZV_STRING_NUMBER_MEMBERS(Int16, int16_t)
ZV_STRING_NUMBER_MEMBERS(Int32, int32_t)
ZV_STRING_NUMBER_MEMBERS(Int64, int64_t)
ZV_STRING_NUMBER_MEMBERS(UInt8, uint8_t)
ZV_STRING_NUMBER_MEMBERS(UInt16, uint16_t)
ZV_STRING_NUMBER_MEMBERS(UInt32, uint32_t)
ZV_STRING_NUMBER_MEMBERS(UInt64, uint64_t)

#undef ZV_STRING_NUMBER_MEMBERS

template <typename TChar>
GenericString<TChar> GenericString<TChar>::SPrintf(const TChar* format, ...)
{
    va_list args;
    va_start(args, format);
    GenericString result;
    // va_end has to run on every way out once va_start has been called, so an exception from
    // FormatV is caught, the list is closed and the exception is passed on.
    try {
        result = FormatV(format, args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
    return result;
}

// The format is taken by value because va_start must not be given a reference parameter. The
// parameter also keeps the characters alive while FormatV reads them.
template <typename TChar>
GenericString<TChar> GenericString<TChar>::SPrintf(GenericString format, ...)
{
    va_list args;
    va_start(args, format);
    GenericString result;
    try {
        result = FormatV(format.c_str(), args);
    } catch (...) {
        va_end(args);
        throw;
    }
    va_end(args);
    return result;
}

// The string value's own instantiation leaves these members to this file.
#define ZV_INSTANTIATE_STRING_OPERATIONS(TChar)                                                                    \
    template int GenericString<TChar>::Compare(const TChar*, int, CaseSensitivity) const;                          \
    template bool GenericString<TChar>::StartsWith(const TChar*, CaseSensitivity) const;                           \
    template bool GenericString<TChar>::EndsWith(const TChar*, CaseSensitivity) const;                             \
    template bool GenericString<TChar>::EndsWith(TChar, CaseSensitivity) const;                                    \
    template bool GenericString<TChar>::Contains(TChar, CaseSensitivity) const;                                    \
    template bool GenericString<TChar>::Contains(const TChar*, CaseSensitivity) const;                             \
    template int GenericString<TChar>::IndexOf(const GenericStringRef<TChar>&, int, CaseSensitivity) const;        \
    template int GenericString<TChar>::IndexOf(TChar, int, CaseSensitivity) const;                                 \
    template int GenericString<TChar>::LastIndexOf(const TChar*, int, int, CaseSensitivity) const;                 \
    template int GenericString<TChar>::LastIndexOf(TChar, int, int, CaseSensitivity) const;                        \
    template GenericString<TChar> GenericString<TChar>::Left(int) const;                                           \
    template GenericString<TChar> GenericString<TChar>::Right(int) const;                                          \
    template GenericString<TChar> GenericString<TChar>::Mid(int, int) const;                                       \
    template GenericString<TChar> GenericString<TChar>::SubString(int, int) const;                                 \
    template GenericString<TChar> GenericString<TChar>::Trim() const;                                              \
    template GenericString<TChar> GenericString<TChar>::Remove(TChar, CaseSensitivity) const;                      \
    template GenericString<TChar> GenericString<TChar>::Replace(const GenericStringRef<TChar>&,                    \
                                                                const GenericStringRef<TChar>&) const;             \
    template GenericStringArray<TChar> GenericString<TChar>::Split(const TChar*, StringSplitOptions) const;        \
    template int8_t GenericString<TChar>::ToInt8(int) const;                                                       \
    template int16_t GenericString<TChar>::ToInt16(int) const;                                                     \
    template int32_t GenericString<TChar>::ToInt32(int) const;                                                     \
    template int64_t GenericString<TChar>::ToInt64(int) const;                                                     \
    template uint8_t GenericString<TChar>::ToUInt8(int) const;                                                     \
    template uint16_t GenericString<TChar>::ToUInt16(int) const;                                                   \
    template uint32_t GenericString<TChar>::ToUInt32(int) const;                                                   \
    template uint64_t GenericString<TChar>::ToUInt64(int) const;                                                   \
    template bool GenericString<TChar>::TryToInt8(int8_t*, int) const;                                             \
    template bool GenericString<TChar>::TryToInt16(int16_t*, int) const;                                           \
    template bool GenericString<TChar>::TryToInt32(int32_t*, int) const;                                           \
    template bool GenericString<TChar>::TryToInt64(int64_t*, int) const;                                           \
    template bool GenericString<TChar>::TryToUInt8(uint8_t*, int) const;                                           \
    template bool GenericString<TChar>::TryToUInt16(uint16_t*, int) const;                                         \
    template bool GenericString<TChar>::TryToUInt32(uint32_t*, int) const;                                         \
    template bool GenericString<TChar>::TryToUInt64(uint64_t*, int) const;                                         \
    template GenericString<TChar> GenericString<TChar>::SPrintf(const TChar*, ...);                                \
    template GenericString<TChar> GenericString<TChar>::SPrintf(GenericString<TChar>, ...);

// The definitions are visible in this source file alone, so a member added above must be put on
// the list too, or its callers elsewhere may fail to link.
ZV_INSTANTIATE_STRING_OPERATIONS(char)
ZV_INSTANTIATE_STRING_OPERATIONS(WChar)

#undef ZV_INSTANTIATE_STRING_OPERATIONS

}  // namespace zv
