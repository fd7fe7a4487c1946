/*
 * Turns ints, floats, bools and strings into text and expands composite formats such as
 * "{0,-5:D3}". ExpandComposite splits a format into literal runs and items and asks
 * FormatArg::View for the text of each item; View calls through mView into the function for the
 * stored type. A number under the C locale is tried first by hand-written conversions, then by
 * snprintf and last by a std::ostream, where -1 from one step hands the number to the next. The
 * steps must agree on the text and on the formats they refuse, so a change to one has to be
 * matched in the others. DoFormat takes a second way, through the Formatter classes, where numbers
 * go straight to the stream. A malformed format ends in InvalidFormatException.
 */
#include "Text/Formatter.h"

#include "Base/Exception.h"
#include "Text/GenericStringBuilder.h"
#include "Text/Locale.h"
#include "Text/StringRef.h"
#include "Text/StringTraits.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ios>
#include <memory>
#include <ostream>
#include <streambuf>
#include <type_traits>

namespace zv::detail {

namespace {

// One character is kept spare, so the longest number text is 63 characters. The stream buffer,
// WritePadded and PrintNumber all apply this same limit; changing it in one place alone would make
// the paths disagree.
constexpr int kFormatBufferSize = 64;

[[noreturn]] void ThrowInvalidFormat()
{
    ZV_THROW(InvalidFormatException());
}

// A stream buffer over a fixed array, so that formatting a number needs no
// heap string stream. Text that does not fit sets the stream's bad bit.
class ArrayStreamBuffer : public std::streambuf
{
public:
    // The put area ends one short of the array. Once 63 characters are in, the base class's
    // overflow reports failure and the stream turns bad, which FormatNumber checks after writing.
    ArrayStreamBuffer() { setp(mText, mText + kFormatBufferSize - 1); }
    GenericString<char> GetText() const { return GenericString<char>(mText, static_cast<int>(pptr() - pbase())); }

private:
    char mText[kFormatBufferSize];
};

// Goes through the general conversion, which reports overflow and malformed text in result;
// anything but success becomes a format exception instead of a wrong precision.
int ParsePrecision(const GenericStringRef<char>& precision)
{
    NumberConversionResult result = NumberConversionResult::Success;
    const int32_t value = StringTraits::ToInt32(precision.GetBegin(), precision.GetLength(), 10, nullptr, &result);
    if (result != NumberConversionResult::Success) {
        ThrowInvalidFormat();
    }
    return value;
}

// The precision is the format's trailing run of digits; a short run is read
// here, a long one (which could overflow) by the general conversion.
int ReadPrecision(const GenericStringRef<char>& precision)
{
    const int length = precision.GetLength();
    // Four digits give at most 9999, so the loop below cannot overflow an int. The callers then
    // refuse 64 and above.
    if (length == 0 || length > 4) {
        return ParsePrecision(precision);
    }
    int value = 0;
    for (int k = 0; k < length; ++k) {
        const char ch = precision[k];
        if (ch < '0' || ch > '9') {
            // A character that is no digit restarts with the general conversion, so that it
            // decides alone what is valid and both ways accept the same text.
            return ParsePrecision(precision);
        }
        value = value * 10 + (ch - '0');
    }
    return value;
}

// Digits of `value` written backwards from `end`; returns the first.
char* WriteDigitsBackwards(uint64_t value, char* end)
{
    // The loop runs at least once, so that 0 is written as "0" and not as empty text.
    do {
        *--end = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    return end;
}

// Takes the lowest four bits each round, so the digits come out last to first like those of
// WriteDigitsBackwards; 0 gives a single "0". The result is not terminated: its length is end
// minus the returned pointer.
char* WriteHexBackwards(uint32_t value, bool upper, char* end)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    do {
        *--end = digits[value & 15];
        value >>= 4;
    } while (value != 0);
    return end;
}

// Sign, zeros up to `minDigits` digits, then the digits: what %d, %0*d, %x
// and %0*x write. -1 when it does not fit the result's buffer.
int WritePadded(bool negative, const char* digits, int digitCount, int minDigits, char* buffer)
{
    // minDigits counts digits without the sign: -7 with 3 has one digit, so two zeros are added
    // and the length is 1 + 2 + 1 = 4 for "-007". A number with more digits than asked for is
    // never cut.
    const int zeros = std::max(0, minDigits - digitCount);
    const int length = (negative ? 1 : 0) + zeros + digitCount;
    // Nothing has been written yet at this point, so the caller can still use the buffer for
    // another conversion. For an int, PrintNumber then reaches the same length through snprintf
    // and throws.
    if (length >= kFormatBufferSize) {
        return -1;
    }
    char* out = buffer;
    if (negative) {
        *out++ = '-';
    }
    std::memset(out, '0', static_cast<size_t>(zeros));
    std::memcpy(out + zeros, digits, static_cast<size_t>(digitCount));
    return length;
}

// An int as the printf conversion that MakePrintfFormat chooses for it
// would write it, without printf.
int WriteInt(char letter, bool hasPrecision, int digits, int value, char* buffer)
{
    // The digits are built at the end of this array because their count is known only afterwards.
    // An int needs at most 10 of the 24 places.
    char text[24];
    char* end = text + sizeof(text);
    if (letter == 'x' || letter == 'X') {
        // The bits of a negative number, as the stream shows them.
        const char* first = WriteHexBackwards(static_cast<uint32_t>(value), letter == 'X', end);
        // The sign is passed as false because the bits already carry it: -1 gives "ffffffff", not
        // "-1".
        return WritePadded(false, first, static_cast<int>(end - first), hasPrecision ? digits : 0, buffer);
    }
    const bool negative = value < 0;
    // Negated in unsigned arithmetic, since -value would overflow for the smallest int.
    // -2147483648 gives the magnitude 2147483648.
    const uint64_t magnitude = negative ? 0u - static_cast<uint64_t>(static_cast<int64_t>(value))
                                        : static_cast<uint64_t>(value);
    const char* first = WriteDigitsBackwards(magnitude, end);
    // For other letters, or none, the precision is ignored, as in the stream: 7 with F3 stays "7".
    const bool padded = hasPrecision && (letter == 'd' || letter == 'D');
    return WritePadded(negative, first, static_cast<int>(end - first), padded ? digits : 0, buffer);
}

// Indexed by the number of decimals, 0 to 9; WriteFixed refuses larger precisions before it looks
// here.
constexpr uint64_t kPowersOfTen[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull, 1000000ull, 10000000ull,
                                     100000000ull, 1000000000ull};

// A float in fixed notation with `precision` decimals, rounded from its
// exact binary value as printf rounds it. Handles what fits 64-bit
// arithmetic exactly: |value| below 2^31 and up to 9 decimals. An exact tie
// is left to printf, whose rule for ties differs between C runtimes.
// Returns -1 for what it leaves.
int WriteFixed(float value, int precision, char* buffer)
{
    // The comparison is negated so that NaN, for which it is false, is refused too. Infinities
    // fail it as well.
    if (precision < 0 || precision > 9 || !(std::fabs(value) < 2147483648.0f)) {
        return -1;
    }
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof(bits));
    // The sign is read from the bit and not from a comparison with zero, so that -0.0 keeps its
    // minus, as does a small negative value that rounds to zero.
    const bool negative = (bits >> 31) != 0;
    const int biased = static_cast<int>((bits >> 23) & 0xFF);
    // From here on the value is significand * 2^exponent. Normal numbers have an implied leading
    // bit that has to be added; with a biased exponent of 0 there is none, and the exponent stays
    // at -149. For 1.5f this gives 12582912 * 2^-23.
    const uint64_t significand = biased == 0 ? (bits & 0x7FFFFFu) : ((bits & 0x7FFFFFu) | 0x800000u);
    const int exponent = biased == 0 ? -149 : biased - 150;
    const uint64_t scale = kPowersOfTen[precision];
    uint64_t scaled = 0;
    if (exponent >= 0) {
        // The value is a whole number here, so nothing is rounded. Below 2^31 the exponent is at
        // most 7, and the product with 10^9 stays under 2^61.
        scaled = (significand << exponent) * scale;
    } else {
        const int shift = -exponent;
        // Below 2^54: a shift of 55 or more leaves less than half a unit.
        const uint64_t exact = significand * scale;
        // Shifting a 64-bit number by 64 or more is undefined in C++. Such values are far too
        // small to show, so scaled keeps its 0.
        if (shift < 64) {
            // scaled counts units of the last decimal, and rest is what the shift drops. 0.1f with
            // two decimals is 13421773 * 100 >> 27 = 10 with a rest of 20, far below half, which
            // prints as 0.10.
            scaled = exact >> shift;
            const uint64_t rest = exact & ((uint64_t{1} << shift) - 1);
            const uint64_t half = uint64_t{1} << (shift - 1);
            if (rest == half) {
                // Exactly halfway, such as 0.5 or 2.5 with no decimals.
                return -1;
            }
            // Rounding happens before the number is split at the point, so a carry runs into the
            // whole part by itself: 9.96 with one decimal is 99.6 units, becomes 100 and prints as
            // 10.0.
            if (rest > half) {
                ++scaled;
            }
        }
    }
    // At most 10 digits, the point and 9 decimals are written, 20 characters in all.
    char text[32];
    char* end = text + sizeof(text);
    char* first = end;
    if (precision > 0) {
        uint64_t fraction = scaled % scale;
        // Runs exactly precision times and does not stop at zero, so that zeros after the point
        // survive: a fraction of 5 with two decimals is written as "05".
        for (int k = 0; k < precision; ++k) {
            *--first = static_cast<char>('0' + fraction % 10);
            fraction /= 10;
        }
        *--first = '.';
    }
    first = WriteDigitsBackwards(scaled / scale, first);
    return WritePadded(negative, first, static_cast<int>(end - first), 0, buffer);
}

// The common conversions written straight into the buffer; -1 where printf
// is needed.
int WriteDirect(const GenericStringRef<char>& letters, bool hasPrecision, int digits, int value, char* buffer)
{
    return WriteInt(letters.IsEmpty() ? '\0' : letters[0], hasPrecision, digits, value, buffer);
}

// Chosen over the int version by the type of value. General and exponent notation are left to
// printf.
int WriteDirect(const GenericStringRef<char>& letters, bool hasPrecision, int digits, float value, char* buffer)
{
    const char letter = letters.IsEmpty() ? '\0' : letters[0];
    if (letter != 'f' && letter != 'F') {
        return -1;
    }
    // Six decimals is the default of both printf and the stream when the format gives no
    // precision.
    return WriteFixed(value, hasPrecision ? digits : 6, buffer);
}

// Writes the number through a stream with the given locale, which decides the decimal point and
// digit grouping. PrintNumber mimics this function for the C locale, so its output is the
// reference for the other conversions.
template <typename T>
GenericString<char> FormatNumber(const Locale& locale, const GenericStringRef<char>& letters,
                                 const GenericStringRef<char>& precision, T value)
{
    ArrayStreamBuffer buffer;
    std::ostream stream(&buffer);
    stream.imbue(locale.GetStdLocale());
    const bool hasPrecision = !precision.IsEmpty();
    const int digits = hasPrecision ? ParsePrecision(precision) : 0;
    // Checked before the letter is looked at, so a precision of 64 or more is refused even where
    // the letter would ignore it.
    if (digits >= kFormatBufferSize) {
        ThrowInvalidFormat();
    }
    if (!letters.IsEmpty()) {
        if (letters.GetLength() != 1) {
            ThrowInvalidFormat();
        }
        const char letter = letters[0];
        switch (letter) {
        case 'x':
        case 'X':
            // An int is written in hexadecimal by its bits, so a negative one shows no minus. A
            // float is not affected by this flag, but uppercase does change its exponent letter.
            stream << std::hex;
            if (letter == 'X') {
                stream << std::uppercase;
            }
            // Hexadecimal pads with zeros just as decimal does.
            [[fallthrough]];
        case 'd':
        case 'D':
            if (hasPrecision) {
                // The precision counts digits and the sign goes before the
                // zeros: -7 with D3 is -007.
                const bool decimalSign = (letter == 'd' || letter == 'D') && value < 0;
                // Width counts the sign, so one is added for a negative number: -7 with D3 gets
                // width 4. The internal adjustment puts the fill between the sign and the digits;
                // the default would give "00-7".
                stream.fill('0');
                stream.width(digits + (decimalSign ? 1 : 0));
                stream << std::internal;
            }
            break;
        case 'f':
        case 'F':
            stream << std::fixed;
            if (hasPrecision) {
                stream.precision(digits);
            }
            break;
        case 'e':
        case 'E':
            stream << std::scientific;
            if (letter == 'E') {
                stream << std::uppercase;
            }
            if (hasPrecision) {
                stream.precision(digits);
            }
            break;
        // An unknown single letter is no error: the number comes out in its default form and the
        // precision is not used.
        default:
            break;
        }
    }
    stream << value;
    // The stream is bad when the text did not fit the fixed array, so a cut number never gets out.
    if (!stream) {
        ThrowInvalidFormat();
    }
    return buffer.GetText();
}

// The printf conversion that writes what the stream above writes for the
// "C" locale, or null where only the stream gives the same text.
struct PrintfFormat
{
    // The longest conversion built below is of the form %0*.*G, six characters and the terminator.
    char text[16];
    // -1 means that the format text has no '*' for this field; PrintNumber picks its snprintf call
    // by that. The same holds for precision.
    int width = -1;
    int precision = -1;
    bool hex = false;
};

// Sets up the conversion without printing. Ints get here only when WriteInt found their text too
// long; floats come here for general and exponent notation and for what WriteFixed refused.
template <typename T>
bool MakePrintfFormat(const GenericStringRef<char>& letters, bool hasPrecision, int digits, T value,
                      PrintfFormat& format)
{
    constexpr bool isFloat = std::is_floating_point<T>::value;
    if (isFloat && !std::isfinite(static_cast<double>(value))) {
        // The stream pads infinities and NaNs with zeros, printf with spaces.
        return false;
    }
    const char letter = letters.IsEmpty() ? '\0' : letters[0];
    char conversion = isFloat ? 'g' : 'd';
    bool padded = false;
    // The stream writes floats with six digits unless told otherwise. The value is passed
    // explicitly, and ints have none.
    int precision = isFloat ? 6 : -1;
    switch (letter) {
    case 'x':
    case 'X':
        if (!isFloat) {
            conversion = letter;
            format.hex = true;
        } else if (letter == 'X') {
            // The stream's uppercase flag turns the exponent letter of a float into E, and %G does
            // the same.
            conversion = 'G';
        }
        padded = hasPrecision;
        break;
    case 'd':
    case 'D':
        padded = hasPrecision;
        break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
        if (isFloat) {
            // The two differ only for infinities and NaNs, which were refused above. Letter E does
            // stay uppercase, because the stream sets uppercase for it.
            conversion = letter == 'F' ? 'f' : letter;
            if (hasPrecision) {
                precision = digits;
            }
        }
        break;
    default:
        break;
    }
    char* out = format.text;
    *out++ = '%';
    if (padded) {
        *out++ = '0';
        *out++ = '*';
        // The same sign rule as in FormatNumber: printf's width counts the minus as well.
        const bool decimalSign = (letter == 'd' || letter == 'D') && value < 0;
        format.width = digits + (decimalSign ? 1 : 0);
    }
    if (precision >= 0) {
        *out++ = '.';
        *out++ = '*';
        format.precision = precision;
    }
    *out++ = conversion;
    *out = '\0';
    return true;
}

// Writes the number to the buffer with snprintf; returns its length, or -1
// where the stream must write it.
template <typename T>
int PrintNumber(const GenericStringRef<char>& letters, const GenericStringRef<char>& precision, T value,
                char* buffer)
{
    const bool hasPrecision = !precision.IsEmpty();
    const int digits = hasPrecision ? ReadPrecision(precision) : 0;
    // The same two checks as in FormatNumber, made before any conversion, so that a bad format
    // throws whichever step would have written the number.
    if (digits >= kFormatBufferSize) {
        ThrowInvalidFormat();
    }
    if (letters.GetLength() > 1) {
        ThrowInvalidFormat();
    }
    // The overloads pick the conversion by the type of value. A result of 0 or more is the length
    // already in buffer.
    const int direct = WriteDirect(letters, hasPrecision, digits, value, buffer);
    if (direct >= 0) {
        return direct;
    }
    PrintfFormat format;
    if (!MakePrintfFormat(letters, hasPrecision, digits, value, format)) {
        return -1;
    }
    using Printed = typename std::conditional<std::is_floating_point<T>::value, double,
                                              typename std::conditional<std::is_signed<T>::value, int, unsigned>::type>::type;
    // Hexadecimal shows the bits of a negative number, as the stream does.
    const Printed printed = format.hex ? static_cast<Printed>(static_cast<unsigned>(value)) : static_cast<Printed>(value);
    // Larger than any accepted text. Even if the output is cut here, snprintf returns the full
    // length, so the check below still sees that it was too long.
    char text[2 * kFormatBufferSize];
    int length = 0;
    // Each '*' in the format consumes one int argument, width first and then precision. The number
    // of arguments has to match the format text exactly, hence the four calls.
    if (format.width >= 0 && format.precision >= 0) {
        length = std::snprintf(text, sizeof(text), format.text, format.width, format.precision, printed);
    } else if (format.width >= 0) {
        length = std::snprintf(text, sizeof(text), format.text, format.width, printed);
    } else if (format.precision >= 0) {
        length = std::snprintf(text, sizeof(text), format.text, format.precision, printed);
    } else {
        length = std::snprintf(text, sizeof(text), format.text, printed);
    }
    // What does not fit the stream's buffer is no valid result there either.
    if (length < 0 || length >= kFormatBufferSize) {
        ThrowInvalidFormat();
    }
    // Copied without the terminator; the text is known by its length alone.
    std::memcpy(buffer, text, static_cast<size_t>(length));
    return length;
}

// Returns a view into buffer, which the caller must keep alive while using it. The buffer has to
// hold at least 63 characters, the most that either way produces.
template <typename T>
GenericStringRef<char> ViewNumber(const Locale& locale, const GenericStringRef<char>& letters,
                                  const GenericStringRef<char>& precision, T value, char* buffer)
{
    // Locales are told apart by address. A different Locale object goes to the stream even if it
    // describes the same conventions, which is slower but gives correct text.
    if (&locale == &Locale::GetC()) {
        const int length = PrintNumber(letters, precision, value, buffer);
        if (length >= 0) {
            return GenericStringRef<char>(buffer, length);
        }
    }
    const GenericString<char> text = FormatNumber(locale, letters, precision, value);
    std::memcpy(buffer, text.c_str(), static_cast<size_t>(text.GetLength()));
    return GenericStringRef<char>(buffer, text.GetLength());
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// Widths beyond this are taken for a broken format rather than a request
// for megabytes of spaces.
constexpr int kMaxWidth = 1 << 20;

}  // namespace

// Uses the stream even for the C locale; the faster conversions are reached through View.
GenericString<char> Formatter<char, int>::Format(const Locale& locale, const GenericStringRef<char>& letters,
                                                 const GenericStringRef<char>& precision, int value)
{
    return FormatNumber(locale, letters, precision, value);
}

GenericString<char> Formatter<char, float>::Format(const Locale& locale, const GenericStringRef<char>& letters,
                                                   const GenericStringRef<char>& precision, float value)
{
    return FormatNumber(locale, letters, precision, value);
}

// Letters and precision are ignored, so no format is an error for a bool.
GenericString<char> Formatter<char, bool>::Format(const Locale&, const GenericStringRef<char>&,
                                                  const GenericStringRef<char>&, bool value)
{
    return GenericString<char>(value ? "True" : "False");
}

// Letters are refused but a bare precision is not: "{0:S}" throws, while "{0:5}" passes and the 5
// has no effect. A null value gives an empty string.
GenericString<char> Formatter<char, const char*>::Format(const Locale&, const GenericStringRef<char>& letters,
                                                         const GenericStringRef<char>&, const char* value)
{
    if (!letters.IsEmpty()) {
        ThrowInvalidFormat();
    }
    return GenericString<char>(value);
}

// Unlike the C string version, this one accepts letters and ignores them.
GenericString<char> Formatter<char, GenericStringRef<char>>::Format(const Locale&, const GenericStringRef<char>&,
                                                                    const GenericStringRef<char>&,
                                                                    const GenericStringRef<char>& value)
{
    return GenericString<char>(value);
}

// mFunction has to match the member of mValue that was stored, since the functions below read
// their own member without checking the type.
GenericString<char> FormatArg::DoFormat(const Locale& locale, const GenericStringRef<char>& letters,
                                        const GenericStringRef<char>& precision) const
{
    return mFunction(*this, locale, letters, precision);
}

GenericString<char> FormatArg::FormatInt(const FormatArg& arg, const Locale& locale,
                                         const GenericStringRef<char>& letters,
                                         const GenericStringRef<char>& precision)
{
    return Formatter<char, int>::Format(locale, letters, precision, arg.mValue.Int);
}

GenericString<char> FormatArg::FormatFloat(const FormatArg& arg, const Locale& locale,
                                           const GenericStringRef<char>& letters,
                                           const GenericStringRef<char>& precision)
{
    return Formatter<char, float>::Format(locale, letters, precision, arg.mValue.Float);
}

GenericString<char> FormatArg::FormatBool(const FormatArg& arg, const Locale& locale,
                                          const GenericStringRef<char>& letters,
                                          const GenericStringRef<char>& precision)
{
    return Formatter<char, bool>::Format(locale, letters, precision, arg.mValue.Bool);
}

GenericString<char> FormatArg::FormatCString(const FormatArg& arg, const Locale& locale,
                                             const GenericStringRef<char>& letters,
                                             const GenericStringRef<char>& precision)
{
    return Formatter<char, const char*>::Format(locale, letters, precision, arg.mValue.CString);
}

// The argument holds a pointer and not a copy, so the string it names must still be alive when the
// text is made.
GenericString<char> FormatArg::FormatString(const FormatArg& arg, const Locale& locale,
                                            const GenericStringRef<char>& letters,
                                            const GenericStringRef<char>& precision)
{
    const GenericString<char>& value = *static_cast<const GenericString<char>*>(arg.mValue.Pointer);
    return Formatter<char, GenericStringRef<char>>::Format(locale, letters, precision, GenericStringRef<char>(value));
}

GenericString<char> FormatArg::FormatStringRef(const FormatArg& arg, const Locale& locale,
                                               const GenericStringRef<char>& letters,
                                               const GenericStringRef<char>& precision)
{
    return Formatter<char, GenericStringRef<char>>::Format(
        locale, letters, precision, *static_cast<const GenericStringRef<char>*>(arg.mValue.Pointer));
}

// The result may lie in buffer, in the argument's own text or in a literal, depending on the type.
// It is to be used before either the buffer or the argument goes away.
GenericStringRef<char> FormatArg::View(const Locale& locale, const GenericStringRef<char>& letters,
                                       const GenericStringRef<char>& precision,
                                       char (&buffer)[kTextBufferSize]) const
{
    return mView(*this, locale, letters, precision, buffer);
}

GenericStringRef<char> FormatArg::ViewInt(const FormatArg& arg, const Locale& locale,
                                          const GenericStringRef<char>& letters,
                                          const GenericStringRef<char>& precision, char* buffer)
{
    return ViewNumber(locale, letters, precision, arg.mValue.Int, buffer);
}

GenericStringRef<char> FormatArg::ViewFloat(const FormatArg& arg, const Locale& locale,
                                            const GenericStringRef<char>& letters,
                                            const GenericStringRef<char>& precision, char* buffer)
{
    return ViewNumber(locale, letters, precision, arg.mValue.Float, buffer);
}

// The views point at literals, which live as long as the program, so the buffer is not needed.
GenericStringRef<char> FormatArg::ViewBool(const FormatArg& arg, const Locale&, const GenericStringRef<char>&,
                                           const GenericStringRef<char>&, char*)
{
    return arg.mValue.Bool ? GenericStringRef<char>("True", 4) : GenericStringRef<char>("False", 5);
}

// Keeps the rule of the matching Formatter, that letters are an error, and turns null into an
// empty view instead of measuring it.
GenericStringRef<char> FormatArg::ViewCString(const FormatArg& arg, const Locale&,
                                              const GenericStringRef<char>& letters, const GenericStringRef<char>&,
                                              char*)
{
    if (!letters.IsEmpty()) {
        ThrowInvalidFormat();
    }
    return arg.mValue.CString != nullptr ? GenericStringRef<char>(arg.mValue.CString) : GenericStringRef<char>("", 0);
}

// Views the string in place, so long arguments are not bound by the size of the number buffer.
GenericStringRef<char> FormatArg::ViewString(const FormatArg& arg, const Locale&, const GenericStringRef<char>&,
                                             const GenericStringRef<char>&, char*)
{
    return GenericStringRef<char>(*static_cast<const GenericString<char>*>(arg.mValue.Pointer));
}

GenericStringRef<char> FormatArg::ViewStringRef(const FormatArg& arg, const Locale&, const GenericStringRef<char>&,
                                                const GenericStringRef<char>&, char*)
{
    return *static_cast<const GenericStringRef<char>*>(arg.mValue.Pointer);
}

namespace {

// The output of one composite format: on the stack while short, on the
// heap only past that.
class FormatOutput
{
public:
    // The text must not lie in this output itself, because Reserve may free the old block before
    // the copy is made.
    void Append(const char* text, int length)
    {
        if (length <= 0) {
            return;
        }
        Reserve(length);
        std::memcpy(mData + mLength, text, static_cast<size_t>(length));
        mLength += length;
    }
    // Counts of zero or less add nothing, so callers may pass a computed count as it is.
    void Append(char ch, int count)
    {
        if (count <= 0) {
            return;
        }
        Reserve(count);
        std::memset(mData + mLength, ch, static_cast<size_t>(count));
        mLength += count;
    }
    GenericString<char> ToString() const { return GenericString<char>(mData, mLength); }

private:
    // Makes room for added more characters. Any pointer into the old text is invalid afterwards.
    void Reserve(int added)
    {
        const size_t needed = static_cast<size_t>(mLength) + static_cast<size_t>(added);
        if (needed <= mCapacity) {
            return;
        }
        // Doubling keeps many small appends cheap, and the maximum covers one large append: from
        // 256, a need of 300 gives 512, and a need of 1000 gives 1000.
        const size_t capacity = std::max(needed, mCapacity * 2);
        std::unique_ptr<char[]> grown(new char[capacity]);
        std::memcpy(grown.get(), mData, static_cast<size_t>(mLength));
        // The old text must be copied before this, as the assignment frees the block that mData
        // may still point to.
        mHeap = std::move(grown);
        mData = mHeap.get();
        mCapacity = capacity;
    }

    char mStack[256];
    std::unique_ptr<char[]> mHeap;
    // Points into this object until the first growth, so the output is used where it was built and
    // handed on by reference.
    char* mData = mStack;
    size_t mCapacity = sizeof(mStack);
    int mLength = 0;
};

}  // namespace

// Declared ahead because FormatComposite uses it before its definition.
template <typename Output>
void ExpandComposite(Output& output, const Locale& locale, const GenericStringRef<char>& format,
                     const FormatList& args);

GenericString<char> FormatComposite(const GenericStringRef<char>& format, const FormatList& args)
{
    FormatOutput output;
    ExpandComposite(output, Locale::GetC(), format, args);
    return output.ToString();
}

// Items are {index[,width][:format]}: the index and the width are decimal,
// a '-' before the width aligns left, and the format's trailing digits are
// the precision.
template <typename Output>
void ExpandComposite(Output& output, const Locale& locale, const GenericStringRef<char>& format,
                     const FormatList& args)
{
    // The format is bounded by its length and need not end in a NUL, so each read of f[i] below
    // follows a check of i against n.
    const char* f = format.GetBegin();
    const int n = format.GetLength();
    int i = 0;
    // Called before reading a character that must exist; a format that ends inside an item throws
    // here.
    const auto need = [&] {
        if (i >= n) {
            ThrowInvalidFormat();
        }
    };
    const auto skipSpaces = [&] {
        while (i < n && f[i] == ' ') {
            ++i;
        }
    };
    // Reads a decimal number from 0 to limit - 1 and leaves i behind its last digit. The limit is
    // tested after each digit, so a long run of digits throws before value can overflow.
    const auto number = [&](int limit) {
        need();
        if (!IsDigit(f[i])) {
            ThrowInvalidFormat();
        }
        long long value = 0;
        while (i < n && IsDigit(f[i])) {
            value = value * 10 + (f[i] - '0');
            if (value >= limit) {
                ThrowInvalidFormat();
            }
            ++i;
        }
        return static_cast<int>(value);
    };
    while (i < n) {
        // Literal text up to the next brace goes out in one piece.
        int literal = i;
        while (literal < n && f[literal] != '{' && f[literal] != '}') {
            ++literal;
        }
        output.Append(f + i, literal - i);
        i = literal;
        if (i >= n) {
            break;
        }
        const char ch = f[i];
        // Outside an item "}}" stands for one brace; a single one is an error.
        if (ch == '}') {
            if (i + 1 < n && f[i + 1] == '}') {
                output.Append('}', 1);
                i += 2;
                continue;
            }
            ThrowInvalidFormat();
        }
        // Tested before an item is begun, so "{{0}}" gives the text {0} and not an argument.
        if (i + 1 < n && f[i + 1] == '{') {
            output.Append('{', 1);
            i += 2;
            continue;
        }
        ++i;
        // With the argument count as limit, the index is in range for args.Args below; with no
        // arguments, any index throws. Spaces may follow the index but not precede it.
        const int index = number(args.Count);
        need();
        skipSpaces();
        need();
        bool leftAligned = false;
        int width = 0;
        if (f[i] == ',') {
            ++i;
            skipSpaces();
            need();
            // The minus sets only the side of the padding; the width itself stays positive, and
            // its digits must follow the minus directly.
            if (f[i] == '-') {
                leftAligned = true;
                ++i;
            }
            width = number(kMaxWidth);
            need();
        }
        skipSpaces();
        need();
        // Without a ':' part both stay empty, which the conversions take as default form and no
        // precision.
        GenericStringRef<char> letters(f + i, 0);
        GenericStringRef<char> precision(f + i, 0);
        if (f[i] == ':') {
            ++i;
            const int start = i;
            // The format part runs to the first '}', so it cannot contain that brace, not even
            // doubled.
            while (i < n && f[i] != '}') {
                ++i;
            }
            need();
            // Walks back over the digits at the end: "D3" splits into "D" and "3", "X" leaves the
            // precision empty, and "8" leaves the letters empty.
            int digits = i;
            while (digits > start && IsDigit(f[digits - 1])) {
                --digits;
            }
            letters = GenericStringRef<char>(f + start, digits - start);
            precision = GenericStringRef<char>(f + digits, i - digits);
        }
        if (f[i] != '}') {
            ThrowInvalidFormat();
        }
        ++i;
        // The view returned below may point into this buffer, so the text is appended before the
        // iteration ends.
        char buffer[FormatArg::kTextBufferSize];
        const GenericStringRef<char> text = args.Args[index].View(locale, letters, precision, buffer);
        // The width is a minimum: longer text makes this negative and goes out whole. With
        // "{0,-5:D3}" and 7 the text is "007", and two spaces follow it.
        const int padding = width - text.GetLength();
        if (padding > 0 && !leftAligned) {
            output.Append(' ', padding);
        }
        output.Append(text.GetBegin(), text.GetLength());
        if (padding > 0 && leftAligned) {
            output.Append(' ', padding);
        }
    }
}

}  // namespace zv::detail

namespace zv {

// Expands straight into the builder without a string in between. When the format throws partway,
// the pieces before the error have already been passed to the builder's Append.
template <>
void GenericStringBuilder<char>::AppendFormatInternal(const Locale& locale, const GenericStringRef<char>& format,
                                                      const detail::FormatList& args)
{
    detail::ExpandComposite(*this, locale, format, args);
}

}  // namespace zv
