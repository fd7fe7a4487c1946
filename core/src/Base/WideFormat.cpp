/*
 * Formats a printf-style template into a bounded buffer of WChar units. FormatWide walks the
 * template once, copies plain units and parses each conversion into a Specification. Numbers and
 * pointers then go through the narrow vsnprintf with a rebuilt format, while strings and
 * characters are padded here; both routes end in one WideWriter, which keeps the bounds. Arguments
 * come from a single va_list in template order, so a branch must consume exactly the type its
 * conversion names, or the later ones are misread.
 */
#include "Base/WideFormat.h"

#include "Base/PlatformText.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace zv::detail {
namespace {

enum class LengthModifier { None, Char, Short, Long, LongLong, Size, Max, PtrDiff, LongDouble };

// Writes into the caller's buffer and silently drops what does not fit.
class WideWriter
{
public:
    WideWriter(WChar* out, size_t capacity) : mOut(out), mCapacity(capacity) {}

    void Put(WChar unit)
    {
        // One slot stays reserved for the terminator: a capacity of 4 stores 3 units, and a
        // capacity of 1 or 0 stores none.
        if (mLength + 1 < mCapacity) {
            mOut[mLength++] = unit;
        }
    }
    void PutAscii(const char* text)
    {
        for (; *text != '\0'; ++text) {
            // Going through unsigned char keeps a byte of 0x80 or above from being sign-extended
            // where char is signed.
            Put(static_cast<WChar>(static_cast<unsigned char>(*text)));
        }
    }
    void Pad(int count, WChar unit)
    {
        for (int i = 0; i < count; ++i) {
            Put(unit);
        }
    }
    // Returns the units stored, not the length the full text would need as snprintf does, so the
    // result does not reveal that text was dropped.
    size_t Finish()
    {
        if (mCapacity > 0) {
            mOut[mLength] = 0;
        }
        return mLength;
    }

private:
    WChar* mOut;
    size_t mCapacity;
    size_t mLength = 0;
};

// A width or precision of -1 means not given. That differs from a precision of 0, with which an
// integer zero prints no digits.
struct Specification
{
    std::string flags;
    int width = -1;
    int precision = -1;
    LengthModifier length = LengthModifier::None;
    bool leftAlign = false;

    // The narrow conversion with flags, width and precision spelled out.
    std::string Narrow(const char* lengthText, char conversion) const
    {
        // With flags "-", width 8, precision 3, length "ll" and conversion 'x' this builds
        // "%-8.3llx".
        std::string text = "%" + flags;
        if (width >= 0) {
            text += std::to_string(width);
        }
        if (precision >= 0) {
            text += "." + std::to_string(precision);
        }
        return text + lengthText + conversion;
    }
};

bool IsDigit(WChar unit)
{
    return unit >= '0' && unit <= '9';
}

int ReadNumber(const WChar*& format)
{
    int value = 0;
    while (IsDigit(*format)) {
        // Stops the value from growing past 999999, so it cannot overflow, while the loop still
        // consumes the remaining digits: "1234567" gives 123456.
        if (value < 100000) {
            value = value * 10 + (*format - '0');
        }
        ++format;
    }
    return value;
}

LengthModifier ReadLength(const WChar*& format)
{
    switch (*format) {
    case 'h':
        ++format;
        if (*format == 'h') {
            ++format;
            return LengthModifier::Char;
        }
        return LengthModifier::Short;
    case 'l':
        ++format;
        if (*format == 'l') {
            ++format;
            return LengthModifier::LongLong;
        }
        return LengthModifier::Long;
    case 'z':
        ++format;
        return LengthModifier::Size;
    case 'j':
        ++format;
        return LengthModifier::Max;
    case 't':
        ++format;
        return LengthModifier::PtrDiff;
    case 'L':
        ++format;
        return LengthModifier::LongDouble;
    case 'I':
        // The Windows spellings I64 and I32.
        if (format[1] == '6' && format[2] == '4') {
            format += 3;
            return LengthModifier::LongLong;
        }
        if (format[1] == '3' && format[2] == '2') {
            format += 3;
            return LengthModifier::None;
        }
        ++format;
        return LengthModifier::Size;
    default:
        return LengthModifier::None;
    }
}

// Arguments narrower than int arrive promoted to int, so they are read as int and then cut to the
// named type: "%hhd" with 200 gives -56. The result is widened so that a single "ll" format serves
// every length.
long long ReadSigned(LengthModifier length, va_list& args)
{
    switch (length) {
    case LengthModifier::Char:
        return static_cast<signed char>(va_arg(args, int));
    case LengthModifier::Short:
        return static_cast<short>(va_arg(args, int));
    case LengthModifier::Long:
        return va_arg(args, long);
    case LengthModifier::LongLong:
        return va_arg(args, long long);
    case LengthModifier::Size:
    case LengthModifier::PtrDiff:
        return va_arg(args, ptrdiff_t);
    case LengthModifier::Max:
        return static_cast<long long>(va_arg(args, intmax_t));
    default:
        return va_arg(args, int);
    }
}

unsigned long long ReadUnsigned(LengthModifier length, va_list& args)
{
    switch (length) {
    case LengthModifier::Char:
        return static_cast<unsigned char>(va_arg(args, unsigned int));
    case LengthModifier::Short:
        return static_cast<unsigned short>(va_arg(args, unsigned int));
    case LengthModifier::Long:
        return va_arg(args, unsigned long);
    case LengthModifier::LongLong:
        return va_arg(args, unsigned long long);
    case LengthModifier::Size:
    case LengthModifier::PtrDiff:
        return va_arg(args, size_t);
    case LengthModifier::Max:
        return static_cast<unsigned long long>(va_arg(args, uintmax_t));
    default:
        return va_arg(args, unsigned int);
    }
}

// The argument must have exactly the type narrowFormat names, since nothing converts it on the
// way. Output beyond 511 characters is cut by the local buffer.
void PutNarrowFormatted(WideWriter& writer, const char* narrowFormat, ...)
{
    char text[512];
    va_list args;
    va_start(args, narrowFormat);
    int written = std::vsnprintf(text, sizeof(text), narrowFormat, args);
    va_end(args);
    if (written > 0) {
        writer.PutAscii(text);
    }
}

// Strings and characters are padded here, since they never pass through the
// narrow formatter.
void PutPadded(WideWriter& writer, const Specification& spec, const WChar* text, size_t length)
{
    // Precision cuts before the padding is computed: "%5.2s" of "abc" gives three spaces and "ab".
    // Padding is always spaces, whatever the '0' flag says.
    if (spec.precision >= 0 && length > static_cast<size_t>(spec.precision)) {
        length = static_cast<size_t>(spec.precision);
    }
    int padding = spec.width > static_cast<int>(length) ? spec.width - static_cast<int>(length) : 0;
    if (!spec.leftAlign) {
        writer.Pad(padding, ' ');
    }
    for (size_t i = 0; i < length; ++i) {
        writer.Put(text[i]);
    }
    if (spec.leftAlign) {
        writer.Pad(padding, ' ');
    }
}

void PutWideString(WideWriter& writer, const Specification& spec, const WChar* text)
{
    static const WChar nullText[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
    if (text == nullptr) {
        text = nullText;
    }
    size_t length = 0;
    // With a precision the scan stops there, so a text that long needs no terminator. The null
    // text obeys it too: "%.3s" of null gives "(nu".
    while (text[length] != 0 && (spec.precision < 0 || length < static_cast<size_t>(spec.precision))) {
        ++length;
    }
    PutPadded(writer, spec, text, length);
}

void PutNarrowString(WideWriter& writer, const Specification& spec, const char* text)
{
    if (text == nullptr) {
        text = "(null)";
    }
    // Precision is applied after the conversion, so it counts wide units, not bytes; the narrow
    // text must therefore be terminated even when a precision is given.
    std::basic_string<WChar> wide(std::strlen(text) + 1, 0);
    size_t length = LocaleMultiByteToWide(text, std::strlen(text), &wide[0], wide.size());
    PutPadded(writer, spec, wide.data(), length);
}

}  // namespace

size_t FormatWide(WChar* out, size_t capacity, const WChar* format, va_list args)
{
    WideWriter writer(out, capacity);
    va_list rest;
    // The copy leaves the caller's list alone. It is also a real va_list object, which the
    // readers' reference parameters need where va_list is an array type and the parameter has
    // decayed to a pointer.
    va_copy(rest, args);
    while (*format != 0) {
        if (*format != '%') {
            writer.Put(*format++);
            continue;
        }
        const WChar* start = format++;
        if (*format == '%') {
            writer.Put('%');
            ++format;
            continue;
        }
        Specification spec;
        while (*format == '-' || *format == '+' || *format == ' ' || *format == '#' || *format == '0') {
            // The flags are kept as text for the narrow formatter; leftAlign repeats '-' for the
            // padding done here.
            spec.leftAlign = spec.leftAlign || *format == '-';
            spec.flags += static_cast<char>(*format++);
        }
        if (*format == '*') {
            ++format;
            spec.width = va_arg(rest, int);
            // A negative width argument means left alignment: -8 for "%*d" becomes "%-8lld".
            if (spec.width < 0) {
                spec.leftAlign = true;
                spec.flags += '-';
                spec.width = -spec.width;
            }
        } else if (IsDigit(*format)) {
            spec.width = ReadNumber(format);
        }
        if (*format == '.') {
            ++format;
            if (*format == '*') {
                ++format;
                // A negative value counts as no precision, because the later tests accept only 0
                // and above. A '.' without digits reads as 0 in the other branch.
                spec.precision = va_arg(rest, int);
            } else {
                spec.precision = ReadNumber(format);
            }
        }
        spec.length = ReadLength(format);
        WChar conversion = *format;
        // The template ended inside a conversion; the unfinished piece is dropped, and stepping on
        // would pass the terminator.
        if (conversion == 0) {
            break;
        }
        ++format;
        switch (conversion) {
        case 'd':
        case 'i':
            // The temporary string from Narrow lives until the whole call ends, so its c_str()
            // stays valid throughout.
            PutNarrowFormatted(writer, spec.Narrow("ll", 'd').c_str(), ReadSigned(spec.length, rest));
            break;
        case 'u':
        case 'o':
        case 'x':
        case 'X':
            PutNarrowFormatted(writer, spec.Narrow("ll", static_cast<char>(conversion)).c_str(),
                               ReadUnsigned(spec.length, rest));
            break;
        case 'f':
        case 'F':
        case 'e':
        case 'E':
        case 'g':
        case 'G':
        case 'a':
        case 'A':
            if (spec.length == LengthModifier::LongDouble) {
                PutNarrowFormatted(writer, spec.Narrow("L", static_cast<char>(conversion)).c_str(),
                                   va_arg(rest, long double));
            } else {
                PutNarrowFormatted(writer, spec.Narrow("", static_cast<char>(conversion)).c_str(), va_arg(rest, double));
            }
            break;
        case 'p':
            PutNarrowFormatted(writer, spec.Narrow("", 'p').c_str(), va_arg(rest, void*));
            break;
        case 'c':
            if (spec.length == LengthModifier::Short) {
                char narrow[2] = {static_cast<char>(va_arg(rest, int)), '\0'};
                PutNarrowString(writer, spec, narrow);
            } else {
                WChar unit = static_cast<WChar>(va_arg(rest, int));
                PutPadded(writer, spec, &unit, 1);
            }
            break;
        case 's':
            // Only a single 'h' selects narrow text; plain "%s" and "%ls" both take WChar text.
            if (spec.length == LengthModifier::Short) {
                PutNarrowString(writer, spec, va_arg(rest, const char*));
            } else {
                PutWideString(writer, spec, va_arg(rest, const WChar*));
            }
            break;
        // The pointer is still taken from the list, so that the conversions after it read their
        // own arguments.
        case 'n':
            // Writing through an argument is never wanted in a message.
            (void)va_arg(rest, void*);
            break;
        default:
            // An unknown conversion is echoed as written, from its '%' on, and takes no value of
            // its own: "%5y" prints "%5y".
            for (const WChar* p = start; p != format; ++p) {
                writer.Put(*p);
            }
            break;
        }
    }
    va_end(rest);
    return writer.Finish();
}

}  // namespace zv::detail
