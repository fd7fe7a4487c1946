/*
 * Provides the string primitives for narrow and 16-bit text: comparing, searching, slicing,
 * splitting, printf-style output and number parsing. The work is done by templates in the
 * anonymous namespace, and the StringTraits overloads further down forward to them for each
 * character type. Where a length may be negative, it stands for text that runs to its terminator,
 * and ResolveLength turns it into a count first. Null and out-of-range arguments are handled
 * differently from one operation to the next: some throw, others return a fixed result. The "C"
 * locale handle is created once and kept for number parsing.
 */
#include "Text/StringTraits.h"

#include "Base/Assert.h"
#include "Base/Exception.h"
#include "Text/CRuntime.h"
#include "Text/GenericString.h"
#include "Text/GenericStringArray.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>

namespace zv {

namespace {

// Characters as the comparisons see them: signed for narrow text, unsigned
// 16-bit for wide text.
int CharValue(char ch)
{
    // Bytes above 0x7F become negative and sort before ASCII: 0xE9 gives -23.
    return static_cast<signed char>(ch);
}

int CharValue(WChar ch)
{
    return static_cast<uint16_t>(ch);
}

// Unsigned values, as the C runtime's strncmp and wcsncmp compare them.
int UnsignedValue(char ch)
{
    // The same byte 0xE9 gives 233 here and sorts after ASCII, so the order of such text depends
    // on which comparison is used.
    return static_cast<unsigned char>(ch);
}

int UnsignedValue(WChar ch)
{
    return static_cast<uint16_t>(ch);
}

// Accepts the six ASCII blanks whatever the locale; a no-break space is not among them.
template <typename TChar>
bool IsSpaceImpl(TChar ch)
{
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// Expects terminated text that is not null. The result counts units, so a surrogate pair adds 2.
template <typename TChar>
int StrLenImpl(const TChar* str)
{
    ZV_ASSERT(str != nullptr);
    const TChar* end = str;
    while (*end != 0) {
        ++end;
    }
    return static_cast<int>(end - str);
}

// Length of str, but reading no further than max characters.
template <typename TChar>
int BoundedLength(const TChar* str, int max)
{
    // The bound is tested before the character is read, so str needs no terminator within its
    // first max characters.
    int length = 0;
    while (length < max && str[length] != 0) {
        ++length;
    }
    return length;
}

// A negative length asks for a scan to the terminator. Zero or more is taken as given, even if a
// terminator comes earlier.
template <typename TChar>
int ResolveLength(const TChar* str, int length)
{
    return length < 0 ? StrLenImpl(str) : length;
}

// Copies at most count characters, stopping at the terminator, and terminates dest. Text that does
// not fit is not truncated: with destSize 4, "abc" is copied, while "abcd" leaves dest empty and
// throws.
template <typename TChar>
void StrNCpyImpl(TChar* dest, int destSize, const TChar* src, int count)
{
    if (dest == nullptr || src == nullptr || destSize <= 0 || count < 0) {
        ZV_THROW(ArgumentException());
    }
    const int length = BoundedLength(src, count);
    // Equality already fails, since the terminator takes one place. dest is emptied before the
    // throw, so a caller that catches it still finds terminated text.
    if (length >= destSize) {
        dest[0] = 0;
        ZV_THROW(OutOfRangeException());
    }
    std::memcpy(dest, src, static_cast<size_t>(length) * sizeof(TChar));
    dest[length] = 0;
}

template <typename TChar>
void StrCpyImpl(TChar* dest, int destSize, const TChar* src)
{
    // With the largest int as count, only the terminator of src ends the copy.
    StrNCpyImpl(dest, destSize, src, std::numeric_limits<int>::max());
}

template <typename TChar>
int StrNCmpImpl(const TChar* s1, const TChar* s2, int count)
{
    for (int i = 0; i < count; ++i) {
        const int difference = UnsignedValue(s1[i]) - UnsignedValue(s2[i]);
        // The difference is tested first, so a zero in s1 at this point means that s2 ends here
        // too and the texts are equal.
        if (difference != 0 || s1[i] == 0) {
            return difference;
        }
    }
    return 0;
}

// Compares the upper-case forms. The values come from CharValue, not from UnsignedValue as in
// StrNCmpImpl, so narrow bytes above 0x7F sort before ASCII here.
template <typename TChar>
int StrNICmpImpl(const TChar* s1, const TChar* s2, int count)
{
    for (int i = 0; i < count; ++i) {
        const int difference = CharValue(StringTraits::ToUpper(s1[i])) - CharValue(StringTraits::ToUpper(s2[i]));
        if (difference != 0 || s1[i] == 0) {
            return difference;
        }
    }
    return 0;
}

// The length decides first, so this is not dictionary order: "b" comes before "aa". The characters
// matter only for texts of equal length.
template <typename TChar>
int StrICmpImpl(const TChar* s1, const TChar* s2)
{
    const int len1 = StrLenImpl(s1);
    const int len2 = StrLenImpl(s2);
    if (len1 != len2) {
        return len1 < len2 ? -1 : 1;
    }
    return StrNICmpImpl(s1, s2, len1);
}

// Returns the difference of the two values, of which the sign gives the order: 'a' against 'C' is
// 30 with case and -2 without, as 65 is then compared with 67.
template <typename TChar>
int CompareCharImpl(TChar ch1, TChar ch2, CaseSensitivity cs)
{
    if (cs == CaseSensitivity::CaseInsensitive) {
        ch1 = StringTraits::ToUpper(ch1);
        ch2 = StringTraits::ToUpper(ch2);
    }
    return CharValue(ch1) - CharValue(ch2);
}

// Compares at most count characters, or the whole texts when count is negative. Null sorts before
// any text, even an empty one, and two nulls are equal.
template <typename TChar>
int CompareImpl(const TChar* str1, int len1, const TChar* str2, int len2, int count, CaseSensitivity cs)
{
    if (str1 == nullptr || str2 == nullptr) {
        if (str1 == str2) {
            return 0;
        }
        return str2 == nullptr ? 1 : -1;
    }
    len1 = ResolveLength(str1, len1);
    len2 = ResolveLength(str2, len2);
    const int minLen = len1 < len2 ? len1 : len2;
    const int maxLen = len1 < len2 ? len2 : len1;
    // compared is the number of positions to look at in both texts, while limit is where the
    // comparison as a whole ends. They differ when one text stops before the limit.
    int compared = minLen;
    int limit = maxLen;
    if (count >= 0) {
        compared = minLen < count ? minLen : count;
        limit = count;
    }
    for (int i = 0; i < compared; ++i) {
        const int difference = CompareCharImpl(str1[i], str2[i], cs);
        if (difference != 0) {
            return difference;
        }
    }
    // The common part is equal, so the length decides, but only if the shorter text ended before
    // the limit. "abc" against "abcde" gives -2 without a count, as 3 < 5, and 0 with a count of
    // 3.
    return minLen < limit ? len1 - len2 : 0;
}

// Compares with the prefix length as the count, so whatever follows in str1 is ignored. A str1
// shorter than the prefix fails through the length rule at the end of CompareImpl. An empty prefix
// matches any text that is not null.
template <typename TChar>
bool StartsWithImpl(const TChar* str1, int len1, const TChar* str2, int len2, CaseSensitivity cs)
{
    if (str1 == nullptr || str2 == nullptr) {
        return false;
    }
    len2 = ResolveLength(str2, len2);
    return CompareImpl(str1, len1, str2, -1, len2, cs) == 0;
}

// A null or empty suffix matches, even when str1 is null, so both tests must come before the null
// test on str1. StartsWithImpl differs: there a null prefix gives false.
template <typename TChar>
bool EndsWithImpl(const TChar* str1, int len1, const TChar* str2, int len2, CaseSensitivity cs)
{
    if (str2 == nullptr) {
        return true;
    }
    len2 = ResolveLength(str2, len2);
    if (len2 == 0) {
        return true;
    }
    if (str1 == nullptr) {
        return false;
    }
    len1 = ResolveLength(str1, len1);
    if (len2 > len1) {
        return false;
    }
    // Counts back from both ends: i = 1 compares the last characters. len2 <= len1 was checked
    // above, so len1 - i does not fall below 0.
    for (int i = 1; i <= len2; ++i) {
        if (CompareCharImpl(str1[len1 - i], str2[len2 - i], cs) != 0) {
            return false;
        }
    }
    return true;
}

// The caller makes sure that length characters from text on lie inside the searched range; no
// bound is checked here.
template <typename TChar>
bool MatchesAt(const TChar* text, const TChar* needle, int length, CaseSensitivity cs)
{
    return cs == CaseSensitivity::CaseInsensitive ? StrNICmpImpl(text, needle, length) == 0
                                                  : StrNCmpImpl(text, needle, length) == 0;
}

// Matches must lie inside (str1, len1): for NUL-terminated text that is the
// same as scanning to the terminator, and a range inside a longer buffer is
// never read past its end.
template <typename TChar>
int IndexOfImpl(const TChar* str1, int len1, const TChar* str2, int len2, int startIndex, CaseSensitivity cs)
{
    // Null throws here, whereas LastIndexOfImpl treats it as empty text.
    if (str1 == nullptr || str2 == nullptr) {
        ZV_THROW(ArgumentException());
    }
    len1 = ResolveLength(str1, len1);
    len2 = ResolveLength(str2, len2);
    // An empty needle is not found, unlike in LastIndexOfImpl. CountStringImpl and SplitImpl
    // depend on this: a match of length 0 would keep their loops at the same place for ever.
    if (len1 == 0 || startIndex >= len1 || len2 <= 0) {
        return -1;
    }
    if (startIndex < 0) {
        startIndex = 0;
    }
    // The last position tried is len1 - len2. In "ababa" a search for "aba" from 1 fails at 1 and
    // succeeds at 2, where 2 + 3 <= 5 still holds.
    for (int pos = startIndex; pos + len2 <= len1; ++pos) {
        if (MatchesAt(str1 + pos, str2, len2, cs)) {
            return pos;
        }
    }
    return -1;
}

// Searches backwards. startIndex is the last character a match may cover, not the last place where
// it may begin: in "abcabc" a search for "bc" from 4 returns 1, since the match at 4 would also
// need character 5. A negative startIndex means the last character. count limits how many
// characters back from startIndex are searched, and a negative count reaches to the beginning.
template <typename TChar>
int LastIndexOfImpl(const TChar* str1, int len1, const TChar* str2, int len2, int startIndex, int count,
                    CaseSensitivity cs)
{
    static const TChar kEmpty[1] = {0};
    if (str1 == nullptr) {
        str1 = kEmpty;
        len1 = 0;
    }
    if (str2 == nullptr) {
        str2 = kEmpty;
        len2 = 0;
    }
    const int str1Len = ResolveLength(str1, len1);
    len2 = ResolveLength(str2, len2);
    if (startIndex < 0) {
        startIndex = str1Len - 1;
    }
    // Empty text has no valid index, so it must be dealt with before the range checks below. An
    // empty needle is found at 0, any other is not found.
    if (str1Len == 0 && (startIndex == -1 || startIndex == 0)) {
        return len2 > 0 ? -1 : 0;
    }
    ZV_ASSERT(startIndex >= 0);
    ZV_ASSERT(startIndex < str1Len);
    if (startIndex < 0 || startIndex >= str1Len) {
        return -1;
    }
    // An empty needle is found where the search starts.
    if (len2 == 0) {
        return startIndex;
    }
    const int pos = startIndex;
    // The window includes both ends, hence the + 1: startIndex 5 with a count of 3 covers 3, 4 and
    // 5.
    int end = count < 0 ? 0 : pos - count + 1;
    if (end < 0) {
        end = 0;
    }
    ZV_ASSERT(end <= pos);
    if (pos - end + 1 < len2) {
        return -1;
    }
    // The first candidate is the one whose last character falls on pos. Going down from there
    // makes the first hit the rightmost match.
    for (int candidate = pos - len2 + 1; candidate >= end; --candidate) {
        if (MatchesAt(str1 + candidate, str2, len2, cs)) {
            return candidate;
        }
    }
    return -1;
}

// Counts matches that do not overlap: "aa" is found twice in "aaaaa", at 0 and 2. A null text or
// needle throws from IndexOfImpl.
template <typename TChar>
int CountStringImpl(const TChar* str1, int len1, const TChar* str2, int len2, CaseSensitivity cs)
{
    // The length has to be known here, since the next search starts at pos + len2; a raw -1 would
    // step back instead of past the match.
    if (str2 != nullptr) {
        len2 = ResolveLength(str2, len2);
    }
    int found = 0;
    int pos = IndexOfImpl(str1, len1, str2, len2, 0, cs);
    while (pos >= 0) {
        ++found;
        pos = IndexOfImpl(str1, len1, str2, len2, pos + len2, cs);
    }
    return found;
}

// The wildcard match with the usual single backtracking point: on a
// mismatch only the most recent '*' needs to take one more character, so
// the time stays polynomial and the stack flat for any pattern.
template <typename TChar>
bool MatchImpl(const TChar* pattern, const TChar* str)
{
    if (pattern == nullptr || str == nullptr) {
        ZV_THROW(ArgumentException());
    }
    const TChar* star = nullptr;
    const TChar* starText = nullptr;
    while (*str != 0) {
        // The star is tested before the literal comparison, or a '*' in the text would use up the
        // pattern's star as an ordinary character.
        if (*pattern == '*') {
            // The star matches nothing at first; starText marks where the text after its span
            // begins.
            star = pattern++;
            starText = str;
        } else if (*pattern != 0 && (*pattern == '?' || *pattern == *str)) {
            ++pattern;
            ++str;
        } else if (star != nullptr) {
            // Lets the star take one more character and tries the rest of the pattern again. For
            // "*ab" on "aab" the first try fails at the second 'a'; the star then takes the first
            // 'a', and "ab" matches the rest.
            pattern = star + 1;
            str = ++starText;
        } else {
            return false;
        }
    }
    // The text is used up, so the pattern matches only if nothing but stars is left, as these can
    // match nothing.
    while (*pattern == '*') {
        ++pattern;
    }
    return *pattern == 0;
}

template <typename TChar>
GenericString<TChar> LeftImpl(const TChar* str, int count)
{
    if (str == nullptr || count <= 0) {
        return GenericString<TChar>();
    }
    // The bounded scan stops after count characters, so a short piece of a long text does not cost
    // a walk through all of it.
    return GenericString<TChar>(str, BoundedLength(str, count));
}

template <typename TChar>
GenericString<TChar> RightImpl(const TChar* str, int count)
{
    if (str == nullptr || count <= 0) {
        return GenericString<TChar>();
    }
    const int length = StrLenImpl(str);
    // A count beyond the length gives the whole text. "abcdef" with a count of 2 is copied from
    // position 4 on.
    if (count > length) {
        count = length;
    }
    return GenericString<TChar>(str + length - count, count);
}

// A negative start is moved to 0 without shortening count, and a negative count means the rest of
// the text. "abcdef" with start 2 and count 10 gives "cdef"; a start at or past the end gives an
// empty string.
template <typename TChar>
GenericString<TChar> MidImpl(const TChar* str, int start, int count)
{
    if (str == nullptr) {
        return GenericString<TChar>();
    }
    if (start < 0) {
        start = 0;
    }
    const int length = StrLenImpl(str);
    if (start >= length) {
        return GenericString<TChar>();
    }
    // count is compared with what is left instead of adding it to start, a sum that could overflow
    // for a large count.
    const int rest = length - start;
    if (count < 0 || count > rest) {
        count = rest;
    }
    return GenericString<TChar>(str + start, count);
}

// The delimiter is matched as a whole string, with case. "a,,b" split at "," gives "a", "" and "b"
// with StringSplitOptions::None, otherwise "a" and "b". An empty delimiter is never found, so the
// text then comes back as one piece.
template <typename TChar>
GenericStringArray<TChar> SplitImpl(const TChar* str, const TChar* delimiter, StringSplitOptions options)
{
    if (str == nullptr || delimiter == nullptr) {
        ZV_THROW(ArgumentException());
    }
    const bool keepEmpty = options == StringSplitOptions::None;
    const int length = StrLenImpl(str);
    const int delimiterLength = StrLenImpl(delimiter);
    GenericStringArray<TChar> pieces;
    int start = 0;
    int found = IndexOfImpl(str, length, delimiter, delimiterLength, 0, CaseSensitivity::CaseSensitive);
    while (found >= 0) {
        if (found > start || keepEmpty) {
            pieces.Add(GenericString<TChar>(str + start, found - start));
        }
        start = found + delimiterLength;
        found = IndexOfImpl(str, length, delimiter, delimiterLength, start, CaseSensitivity::CaseSensitive);
    }
    // The piece behind the last delimiter. For "a," start equals length here, so an empty piece is
    // added only if empty pieces are kept; the same goes for an empty text.
    if (start < length || keepEmpty) {
        pieces.Add(GenericString<TChar>(str + start, length - start));
    }
    return pieces;
}

// Gives a range inside str and copies nothing, so the result is valid only as long as str is. Here
// len must be the real length, as a negative one throws. Two blanks, "ab" and one blank, length 5,
// give str + 2 and length 2.
template <typename TChar>
void TrimImpl(const TChar* str, int len, const TChar** outBegin, int* outLength)
{
    if (str == nullptr || len < 0 || outBegin == nullptr || outLength == nullptr) {
        ZV_THROW(ArgumentException());
    }
    const TChar* begin = str;
    const TChar* end = str + len;
    while (begin < end && IsSpaceImpl(*begin)) {
        ++begin;
    }
    // Stops at begin, so text made up of blanks ends with length 0 and is not read before its
    // start.
    while (end > begin && IsSpaceImpl(end[-1])) {
        --end;
    }
    *outBegin = begin;
    *outLength = static_cast<int>(end - begin);
}

// Returns the length of the line break at pos: 2 for CR LF, 1 for a lone CR or LF, 0 for anything
// else or at the end. A CR in the last place before end counts as 1, because what follows lies
// outside the range.
template <typename TChar>
int CheckNewLineSequenceImpl(const TChar* pos, const TChar* end)
{
    if (pos == nullptr || pos >= end) {
        return 0;
    }
    if (*pos == '\r') {
        return (pos + 1 < end && pos[1] == '\n') ? 2 : 1;
    }
    return *pos == '\n' ? 1 : 0;
}

// Reports the first line break as an offset from begin, with its length. For "ab\r\ncd" these are
// 2 and 2, so the next line starts at offset 4. Both out pointers are optional, and neither is
// written when there is no line break.
template <typename TChar>
bool FindNextNewLineImpl(const TChar* begin, const TChar* end, int* outIndex, int* outNewLineLength)
{
    if (begin == nullptr) {
        return false;
    }
    for (const TChar* pos = begin; pos < end; ++pos) {
        const int length = CheckNewLineSequenceImpl(pos, end);
        if (length != 0) {
            if (outNewLineLength != nullptr) {
                *outNewLineLength = length;
            }
            if (outIndex != nullptr) {
                *outIndex = static_cast<int>(pos - begin);
            }
            return true;
        }
    }
    return false;
}

template <typename TChar>
int VSCPrintfImpl(const TChar* format, void* locale, va_list args)
{
    if (format == nullptr) {
        return -1;
    }
    // With a null buffer of size 0 no text can be stored; only the returned value is of use.
    return detail::CRuntime::Format(static_cast<TChar*>(nullptr), 0, format, locale, args);
}

template <typename TChar>
int VSPrintfImpl(TChar* buffer, int bufferSize, const TChar* format, void* locale, va_list args)
{
    if (buffer == nullptr || bufferSize <= 0) {
        return -1;
    }
    // The buffer is known to have room for a terminator at this point, so a null format leaves it
    // as an empty string.
    if (format == nullptr) {
        buffer[0] = 0;
        return -1;
    }
    const int length = detail::CRuntime::Format(buffer, bufferSize, format, locale, args);
    // A length equal to bufferSize counts as too long, since the terminator needs a place: a
    // buffer of 4 takes "abc" but not "abcd".
    return (length < 0 || length >= bufferSize) ? -1 : length;
}

// Knows the hexadecimal digits whatever the base, and gives -1 for the rest. The caller compares
// the value with its base, which lets it tell a digit too large for the base from the end of the
// number.
int DigitValue(int ch)
{
    if (ch >= '0' && ch <= '9') {
        return ch - '0';
    }
    if (ch >= 'A' && ch <= 'F') {
        return ch - 'A' + 10;
    }
    if (ch >= 'a' && ch <= 'f') {
        return ch - 'a' + 10;
    }
    return -1;
}

// Skips blanks, a sign and a base prefix, then builds the magnitude in 64 bits and applies the
// sign last. The limits of the target type come in as parameters, so one parser serves all widths.
// The value is 0 unless the result is Success. The end pointer is set on success and on overflow,
// but not on an argument or format error.
template <typename TChar>
NumberConversionResult StrToNumImpl(const TChar* str, int len, int base, bool isUnsigned, uint64_t minMagnitude,
                                    uint64_t signedMax, uint64_t unsignedMax, const TChar** outEndPtr,
                                    uint64_t* outValue)
{
    uint64_t ignored = 0;
    if (outValue == nullptr) {
        outValue = &ignored;
    }
    *outValue = 0;
    if (str == nullptr || (base != 0 && base != 2 && base != 8 && base != 10 && base != 16)) {
        return NumberConversionResult::ArgsError;
    }
    const TChar* const end = str + ResolveLength(str, len);
    const TChar* cursor = str;
    while (cursor < end && IsSpaceImpl(*cursor)) {
        ++cursor;
    }
    bool negative = false;
    if (cursor < end && (*cursor == '-' || *cursor == '+')) {
        negative = *cursor == '-';
        ++cursor;
    }
    if (cursor >= end) {
        return NumberConversionResult::FormatError;
    }
    const bool hexPrefix = end - cursor >= 2 && cursor[0] == '0' && (cursor[1] == 'x' || cursor[1] == 'X');
    // Base 0 takes the base from the prefix: "0x1F" is read as 16, "017" as 8 and "17" as 10.
    if (base == 0) {
        base = hexPrefix ? 16 : (cursor[0] == '0' ? 8 : 10);
    }
    // A single "0" is complete at this point, with the value 0 set above. In "017" the zero is
    // skipped and the loop reads 17.
    if (base == 8 && cursor[0] == '0') {
        ++cursor;
        if (cursor == end) {
            if (outEndPtr != nullptr) {
                *outEndPtr = cursor;
            }
            return NumberConversionResult::Success;
        }
    } else if (base == 16 && hexPrefix) {
        cursor += 2;
        // "0x" with nothing behind it is not a number.
        if (cursor == end) {
            return NumberConversionResult::FormatError;
        }
    }
    const uint64_t unsignedBase = static_cast<uint64_t>(base);
    // Splits the limit so that overflow is seen before the multiplication. For a limit of 255 in
    // base 10 these are 25 and 5: a value of 25 may still take the digits 0 to 5, and one of 26
    // may take none.
    const uint64_t quotient = unsignedMax / unsignedBase;
    const uint64_t remainder = unsignedMax % unsignedBase;
    uint64_t value = 0;
    bool overflow = false;
    for (; cursor < end; ++cursor) {
        const int digit = DigitValue(CharValue(*cursor));
        // A character that is no hexadecimal digit ends the number, so "12xyz" gives 12 in base
        // 10. A digit too large for the base rejects the text, so "12abc" is a format error there.
        if (digit < 0) {
            break;
        }
        if (digit >= base) {
            return NumberConversionResult::FormatError;
        }
        const uint64_t unsignedDigit = static_cast<uint64_t>(digit);
        if (!overflow && (value < quotient || (value == quotient && unsignedDigit <= remainder))) {
            value = value * unsignedBase + unsignedDigit;
        } else {
            // The loop keeps reading after an overflow, so that the end pointer still lands behind
            // the last digit.
            overflow = true;
        }
    }
    if (outEndPtr != nullptr) {
        *outEndPtr = cursor;
    }
    if (overflow) {
        return NumberConversionResult::Overflow;
    }
    // The negative side reaches one further: for 8 bits the limits are 128 and 127, so "-128"
    // passes and "128" overflows. Unsigned types skip this test, having been checked against
    // unsignedMax in the loop.
    if (!isUnsigned && ((negative && value > minMagnitude) || (!negative && value > signedMax))) {
        return NumberConversionResult::Overflow;
    }
    *outValue = negative ? (~value + 1) : value;
    return NumberConversionResult::Success;
}

// Derives the limits of TValue and hands them to StrToNumImpl. A failed parse returns 0, so a
// caller needs outResult to tell it from a real zero.
template <typename TValue, typename TChar>
TValue ParseInteger(const TChar* str, int len, int base, const TChar** outEndPtr, NumberConversionResult* outResult)
{
    using Limits = std::numeric_limits<TValue>;
    using Unsigned = std::make_unsigned_t<TValue>;
    // For int8_t the limits come out as 255 for unsignedMax, 127 for signedMax and 128 for the
    // magnitude of the smallest value.
    const uint64_t unsignedMax = std::numeric_limits<Unsigned>::max();
    const uint64_t signedMax = unsignedMax >> 1;
    uint64_t value = 0;
    const NumberConversionResult result = StrToNumImpl(str, len, base, !Limits::is_signed, signedMax + 1, signedMax,
                                                       unsignedMax, outEndPtr, &value);
    if (outResult != nullptr) {
        *outResult = result;
    }
    // The result arrives as a 64-bit two's complement pattern and is cut to the width of the type
    // first. "-1" arrives with all bits set and becomes -1 as int8_t and 255 as uint8_t.
    return static_cast<TValue>(static_cast<Unsigned>(value));
}

constexpr int kMaxDoubleText = 512;

template <typename TChar>
double ToDoubleImpl(const TChar* str, int len, const TChar** outEndPtr, NumberConversionResult* outResult)
{
    NumberConversionResult ignored = NumberConversionResult::Success;
    if (outResult == nullptr) {
        outResult = &ignored;
    }
    *outResult = NumberConversionResult::Success;
    if (str == nullptr) {
        *outResult = NumberConversionResult::ArgsError;
        return 0.0;
    }
    // The scan of terminated text stops at the limit, so an overlong text is refused without being
    // read to its end.
    len = len < 0 ? BoundedLength(str, kMaxDoubleText) : len;
    if (len >= kMaxDoubleText) {
        *outResult = NumberConversionResult::ArgsError;
        return 0.0;
    }
    // A terminated copy lets ranges inside longer text be parsed. Wide text
    // is narrowed unit by unit: a number in the "C" locale is ASCII, and any
    // other unit becomes a character that ends it, so positions map 1:1.
    char buffer[kMaxDoubleText] = {};
    for (int i = 0; i < len; ++i) {
        const int value = UnsignedValue(str[i]);
        // A zero inside the range stays a terminator and ends the number there; values from 0x80
        // on become 0x7F, which no number contains.
        buffer[i] = (value > 0 && value < 0x80) ? static_cast<char>(value) : (value == 0 ? '\0' : '\x7F');
    }
    char* parsedEnd = buffer;
    // Cleared first, so that an ERANGE left by an earlier call is not taken for this one.
    errno = 0;
    // The "C" locale keeps the point as the decimal separator, whatever locale the user has.
    const double value = detail::CRuntime::StrToDouble(buffer, &parsedEnd, StringTraits::GetCLocale().Value);
    // Saved right after the call, before anything else can change errno.
    const int rangeError = errno;
    // The buffer matches str unit for unit, so the offset at which parsing stopped holds for the
    // caller's text as well.
    if (outEndPtr != nullptr) {
        *outEndPtr = str + (parsedEnd - buffer);
    }
    // An underflow is a range error too, but its result (0 or a denormal) is
    // the nearest value there is.
    if (std::isinf(value) || (rangeError == ERANGE && std::fabs(value) > std::numeric_limits<double>::min())) {
        *outResult = NumberConversionResult::Overflow;
    }
    // The parsed value is returned on overflow too, for instance infinity; only outResult marks
    // it.
    return value;
}

}  // namespace

bool StringTraits::IsSpace(char ch)
{
    return IsSpaceImpl(ch);
}

bool StringTraits::IsSpace(WChar ch)
{
    return IsSpaceImpl(ch);
}

int StringTraits::StrLen(const char* str)
{
    return StrLenImpl(str);
}

int StringTraits::StrLen(const WChar* str)
{
    return StrLenImpl(str);
}

int StringTraits::StrLen(const char32_t* str)
{
    return StrLenImpl(str);
}

void StringTraits::StrCpy(char* dest, int destSize, const char* src)
{
    StrCpyImpl(dest, destSize, src);
}

void StringTraits::StrCpy(WChar* dest, int destSize, const WChar* src)
{
    StrCpyImpl(dest, destSize, src);
}

void StringTraits::StrNCpy(char* dest, int destSize, const char* src, int count)
{
    StrNCpyImpl(dest, destSize, src, count);
}

void StringTraits::StrNCpy(WChar* dest, int destSize, const WChar* src, int count)
{
    StrNCpyImpl(dest, destSize, src, count);
}

int StringTraits::StrNCmp(const char* s1, const char* s2, int count)
{
    return StrNCmpImpl(s1, s2, count);
}

int StringTraits::StrNCmp(const WChar* s1, const WChar* s2, int count)
{
    return StrNCmpImpl(s1, s2, count);
}

int StringTraits::StrNICmp(const char* s1, const char* s2, int count)
{
    return StrNICmpImpl(s1, s2, count);
}

int StringTraits::StrNICmp(const WChar* s1, const WChar* s2, int count)
{
    return StrNICmpImpl(s1, s2, count);
}

int StringTraits::StrICmp(const char* s1, const char* s2)
{
    return StrICmpImpl(s1, s2);
}

int StringTraits::StrICmp(const WChar* s1, const WChar* s2)
{
    return StrICmpImpl(s1, s2);
}

int StringTraits::Compare(char ch1, char ch2, CaseSensitivity cs)
{
    return CompareCharImpl(ch1, ch2, cs);
}

int StringTraits::Compare(WChar ch1, WChar ch2, CaseSensitivity cs)
{
    return CompareCharImpl(ch1, ch2, cs);
}

int StringTraits::Compare(const char* str1, int len1, const char* str2, int len2, int count, CaseSensitivity cs)
{
    return CompareImpl(str1, len1, str2, len2, count, cs);
}

int StringTraits::Compare(const WChar* str1, int len1, const WChar* str2, int len2, int count, CaseSensitivity cs)
{
    return CompareImpl(str1, len1, str2, len2, count, cs);
}

// Takes no lengths, so both texts must be terminated unless they are null, and count is the only
// bound.
int StringTraits::Compare(const char* str1, const char* str2, int count, CaseSensitivity cs)
{
    return CompareImpl(str1, -1, str2, -1, count, cs);
}

int StringTraits::Compare(const WChar* str1, const WChar* str2, int count, CaseSensitivity cs)
{
    return CompareImpl(str1, -1, str2, -1, count, cs);
}

bool StringTraits::StartsWith(const char* str1, int len1, const char* str2, int len2, CaseSensitivity cs)
{
    return StartsWithImpl(str1, len1, str2, len2, cs);
}

bool StringTraits::StartsWith(const WChar* str1, int len1, const WChar* str2, int len2, CaseSensitivity cs)
{
    return StartsWithImpl(str1, len1, str2, len2, cs);
}

bool StringTraits::EndsWith(const char* str1, int len1, const char* str2, int len2, CaseSensitivity cs)
{
    return EndsWithImpl(str1, len1, str2, len2, cs);
}

bool StringTraits::EndsWith(const WChar* str1, int len1, const WChar* str2, int len2, CaseSensitivity cs)
{
    return EndsWithImpl(str1, len1, str2, len2, cs);
}

int StringTraits::IndexOf(const char* str1, int len1, const char* str2, int len2, int startIndex, CaseSensitivity cs)
{
    return IndexOfImpl(str1, len1, str2, len2, startIndex, cs);
}

int StringTraits::IndexOf(const WChar* str1, int len1, const WChar* str2, int len2, int startIndex,
                          CaseSensitivity cs)
{
    return IndexOfImpl(str1, len1, str2, len2, startIndex, cs);
}

int StringTraits::LastIndexOf(const char* str1, int len1, const char* str2, int len2, int startIndex, int count,
                              CaseSensitivity cs)
{
    return LastIndexOfImpl(str1, len1, str2, len2, startIndex, count, cs);
}

int StringTraits::LastIndexOf(const WChar* str1, int len1, const WChar* str2, int len2, int startIndex, int count,
                              CaseSensitivity cs)
{
    return LastIndexOfImpl(str1, len1, str2, len2, startIndex, count, cs);
}

int StringTraits::CountString(const char* str1, int len1, const char* str2, int len2, CaseSensitivity cs)
{
    return CountStringImpl(str1, len1, str2, len2, cs);
}

int StringTraits::CountString(const WChar* str1, int len1, const WChar* str2, int len2, CaseSensitivity cs)
{
    return CountStringImpl(str1, len1, str2, len2, cs);
}

// The pattern comes first and the text second. The match is case-sensitive and has to cover the
// whole text, so "ab" does not match "abc", while "ab*" does.
bool StringTraits::Match(const char* pattern, const char* str)
{
    return MatchImpl(pattern, str);
}

bool StringTraits::Match(const WChar* pattern, const WChar* str)
{
    return MatchImpl(pattern, str);
}

GenericString<char> StringTraits::Left(const char* str, int count)
{
    return LeftImpl(str, count);
}

GenericString<WChar> StringTraits::Left(const WChar* str, int count)
{
    return LeftImpl(str, count);
}

GenericString<char> StringTraits::Right(const char* str, int count)
{
    return RightImpl(str, count);
}

GenericString<WChar> StringTraits::Right(const WChar* str, int count)
{
    return RightImpl(str, count);
}

GenericString<char> StringTraits::Mid(const char* str, int start, int count)
{
    return MidImpl(str, start, count);
}

GenericString<WChar> StringTraits::Mid(const WChar* str, int start, int count)
{
    return MidImpl(str, start, count);
}

GenericStringArray<char> StringTraits::Split(const char* str, const char* delimiter, StringSplitOptions options)
{
    return SplitImpl(str, delimiter, options);
}

GenericStringArray<WChar> StringTraits::Split(const WChar* str, const WChar* delimiter, StringSplitOptions options)
{
    return SplitImpl(str, delimiter, options);
}

void StringTraits::Trim(const char* str, int len, const char** outBegin, int* outLength)
{
    TrimImpl(str, len, outBegin, outLength);
}

void StringTraits::Trim(const WChar* str, int len, const WChar** outBegin, int* outLength)
{
    TrimImpl(str, len, outBegin, outLength);
}

int StringTraits::CheckNewLineSequence(const char* pos, const char* end)
{
    return CheckNewLineSequenceImpl(pos, end);
}

int StringTraits::CheckNewLineSequence(const WChar* pos, const WChar* end)
{
    return CheckNewLineSequenceImpl(pos, end);
}

bool StringTraits::FindNextNewLine(const char* begin, const char* end, int* outIndex, int* outNewLineLength)
{
    return FindNextNewLineImpl(begin, end, outIndex, outNewLineLength);
}

bool StringTraits::FindNextNewLine(const WChar* begin, const WChar* end, int* outIndex, int* outNewLineLength)
{
    return FindNextNewLineImpl(begin, end, outIndex, outNewLineLength);
}

// The call may use up args. A caller that measures first and formats afterwards needs a va_copy
// for one of the two calls.
int StringTraits::VSCPrintf(const char* format, NativeLocaleHandle locale, va_list args)
{
    return VSCPrintfImpl(format, locale.Value, args);
}

int StringTraits::VSCPrintf(const WChar* format, NativeLocaleHandle locale, va_list args)
{
    return VSCPrintfImpl(format, locale.Value, args);
}

int StringTraits::VSPrintf(char* buffer, int bufferSize, const char* format, NativeLocaleHandle locale,
                           va_list args)
{
    return VSPrintfImpl(buffer, bufferSize, format, locale.Value, args);
}

int StringTraits::VSPrintf(WChar* buffer, int bufferSize, const WChar* format, NativeLocaleHandle locale,
                           va_list args)
{
    return VSPrintfImpl(buffer, bufferSize, format, locale.Value, args);
}

int StringTraits::SPrintf(char* buffer, int bufferSize, const char* format, NativeLocaleHandle locale, ...)
{
    va_list args;
    va_start(args, locale);
    // The result is held in a variable because va_end has to run before the function returns.
    const int written = VSPrintfImpl(buffer, bufferSize, format, locale.Value, args);
    va_end(args);
    return written;
}

int StringTraits::SPrintf(WChar* buffer, int bufferSize, const WChar* format, NativeLocaleHandle locale, ...)
{
    va_list args;
    va_start(args, locale);
    const int written = VSPrintfImpl(buffer, bufferSize, format, locale.Value, args);
    va_end(args);
    return written;
}

int StringTraits::VSPrintf(char* buffer, int bufferSize, const char* format, va_list args)
{
    // Without a locale parameter, a null locale is handed on to the formatter.
    return VSPrintfImpl(buffer, bufferSize, format, nullptr, args);
}

int StringTraits::VSPrintf(WChar* buffer, int bufferSize, const WChar* format, va_list args)
{
    return VSPrintfImpl(buffer, bufferSize, format, nullptr, args);
}

int StringTraits::SPrintf(char* buffer, int bufferSize, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = VSPrintfImpl(buffer, bufferSize, format, nullptr, args);
    va_end(args);
    return written;
}

int StringTraits::SPrintf(WChar* buffer, int bufferSize, const WChar* format, ...)
{
    va_list args;
    va_start(args, format);
    const int written = VSPrintfImpl(buffer, bufferSize, format, nullptr, args);
    va_end(args);
    return written;
}

NativeLocaleHandle StringTraits::GetCLocale()
{
    static const NativeLocaleHandle locale{detail::CRuntime::CreateCLocale()};
    return locale;
}

void StringTraits::ConvertMultiToWide(std::basic_string<WChar>& out, const char* input, int length)
{
    GenericString<WChar> wide;
    wide.AssignCStr(input, length, nullptr);
    // The length is passed along, so the copy does not stop at a zero inside the converted text.
    out.assign(wide.c_str(), static_cast<size_t>(wide.GetLength()));
}

// Accepts -128 to 127. "128" gives 0 with Overflow, and so does "FF" in base 16, since the digits
// are read as a magnitude and not as a bit pattern.
int8_t StringTraits::ToInt8(const char* str, int len, int base, const char** outEndPtr,
                            NumberConversionResult* outResult)
{
    return ParseInteger<int8_t>(str, len, base, outEndPtr, outResult);
}

int8_t StringTraits::ToInt8(const WChar* str, int len, int base, const WChar** outEndPtr,
                            NumberConversionResult* outResult)
{
    return ParseInteger<int8_t>(str, len, base, outEndPtr, outResult);
}

int16_t StringTraits::ToInt16(const char* str, int len, int base, const char** outEndPtr,
                              NumberConversionResult* outResult)
{
    return ParseInteger<int16_t>(str, len, base, outEndPtr, outResult);
}

int16_t StringTraits::ToInt16(const WChar* str, int len, int base, const WChar** outEndPtr,
                              NumberConversionResult* outResult)
{
    return ParseInteger<int16_t>(str, len, base, outEndPtr, outResult);
}

int32_t StringTraits::ToInt32(const char* str, int len, int base, const char** outEndPtr,
                              NumberConversionResult* outResult)
{
    return ParseInteger<int32_t>(str, len, base, outEndPtr, outResult);
}

int32_t StringTraits::ToInt32(const WChar* str, int len, int base, const WChar** outEndPtr,
                              NumberConversionResult* outResult)
{
    return ParseInteger<int32_t>(str, len, base, outEndPtr, outResult);
}

// The smallest value has a magnitude of 2^63, which fits into the uint64_t used for parsing and is
// negated only at the end, so it is read without overflow.
int64_t StringTraits::ToInt64(const char* str, int len, int base, const char** outEndPtr,
                              NumberConversionResult* outResult)
{
    return ParseInteger<int64_t>(str, len, base, outEndPtr, outResult);
}

int64_t StringTraits::ToInt64(const WChar* str, int len, int base, const WChar** outEndPtr,
                              NumberConversionResult* outResult)
{
    return ParseInteger<int64_t>(str, len, base, outEndPtr, outResult);
}

// A minus sign is accepted for unsigned types and wraps around: "-1" gives 255 and "-255" gives 1.
// The magnitude itself must not exceed 255.
uint8_t StringTraits::ToUInt8(const char* str, int len, int base, const char** outEndPtr,
                              NumberConversionResult* outResult)
{
    return ParseInteger<uint8_t>(str, len, base, outEndPtr, outResult);
}

uint8_t StringTraits::ToUInt8(const WChar* str, int len, int base, const WChar** outEndPtr,
                              NumberConversionResult* outResult)
{
    return ParseInteger<uint8_t>(str, len, base, outEndPtr, outResult);
}

uint16_t StringTraits::ToUInt16(const char* str, int len, int base, const char** outEndPtr,
                                NumberConversionResult* outResult)
{
    return ParseInteger<uint16_t>(str, len, base, outEndPtr, outResult);
}

uint16_t StringTraits::ToUInt16(const WChar* str, int len, int base, const WChar** outEndPtr,
                                NumberConversionResult* outResult)
{
    return ParseInteger<uint16_t>(str, len, base, outEndPtr, outResult);
}

uint32_t StringTraits::ToUInt32(const char* str, int len, int base, const char** outEndPtr,
                                NumberConversionResult* outResult)
{
    return ParseInteger<uint32_t>(str, len, base, outEndPtr, outResult);
}

uint32_t StringTraits::ToUInt32(const WChar* str, int len, int base, const WChar** outEndPtr,
                                NumberConversionResult* outResult)
{
    return ParseInteger<uint32_t>(str, len, base, outEndPtr, outResult);
}

// Here the limit is that of the parser's own 64-bit variable, so a wrapped product could not be
// noticed afterwards. The test before each step catches it: "18446744073709551616" fails at its
// last digit, as 6 is more than the remainder 5.
uint64_t StringTraits::ToUInt64(const char* str, int len, int base, const char** outEndPtr,
                                NumberConversionResult* outResult)
{
    return ParseInteger<uint64_t>(str, len, base, outEndPtr, outResult);
}

uint64_t StringTraits::ToUInt64(const WChar* str, int len, int base, const WChar** outEndPtr,
                                NumberConversionResult* outResult)
{
    return ParseInteger<uint64_t>(str, len, base, outEndPtr, outResult);
}

// Opens the parser to callers with their own limits. minMagnitude is the smallest value without
// its sign, 128 for an 8-bit type. A negative number comes back as a 64-bit two's complement
// pattern, which the caller has to narrow.
NumberConversionResult StringTraits::StrToNumInternal(const char* str, int len, int base, bool isUnsigned,
                                                      uint64_t minMagnitude, uint64_t signedMax,
                                                      uint64_t unsignedMax, const char** outEndPtr,
                                                      uint64_t* outValue)
{
    return StrToNumImpl(str, len, base, isUnsigned, minMagnitude, signedMax, unsignedMax, outEndPtr, outValue);
}

NumberConversionResult StringTraits::StrToNumInternal(const WChar* str, int len, int base, bool isUnsigned,
                                                      uint64_t minMagnitude, uint64_t signedMax,
                                                      uint64_t unsignedMax, const WChar** outEndPtr,
                                                      uint64_t* outValue)
{
    return StrToNumImpl(str, len, base, isUnsigned, minMagnitude, signedMax, unsignedMax, outEndPtr, outValue);
}

// outEndPtr is left unwritten when the arguments are refused, which includes text of 512
// characters or more.
double StringTraits::ToDouble(const char* str, int len, const char** outEndPtr, NumberConversionResult* outResult)
{
    return ToDoubleImpl(str, len, outEndPtr, outResult);
}

// The end pointer refers to the caller's wide text, not to the narrowed copy that was parsed.
double StringTraits::ToDouble(const WChar* str, int len, const WChar** outEndPtr,
                              NumberConversionResult* outResult)
{
    return ToDoubleImpl(str, len, outEndPtr, outResult);
}

}  // namespace zv
