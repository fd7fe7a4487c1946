/*
 * Formats UTF-16 printf-style text by walking the format once. Format copies plain characters,
 * ParseSpec turns the text after a percent sign into a ConversionSpec, and AppendConversion reads
 * the matching argument and appends the result. Numbers and pointers go through a rebuilt narrow
 * spec and vsnprintf, while text and single characters are padded here in UTF-16 units. All
 * arguments come from one va_list passed by pointer, so they must be read in format order and with
 * the right type. The first failure ends the walk, and out keeps what was appended until then.
 */
#include "Text/Posix/WideFormatter.h"

#include "Base/Exception.h"
#include "Text/SystemTextConverter.h"
#include "Text/UnicodeUtils.h"

#include <locale.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

namespace zv::detail {

namespace {

// Int32 and Wide have no case of their own in the integer readers and fall to the default there, a
// plain int.
enum class LengthModifier
{
    None,
    Char,
    Short,
    Long,
    LongLong,
    LongDouble,
    IntMax,
    Size,
    PtrDiff,
    Int32,
    Wide,
};

// Width and Precision are -1 when the format gives none. A Precision of 0 is a different thing: it
// cuts text down to nothing.
struct ConversionSpec
{
    std::string Flags;
    int Width = -1;
    int Precision = -1;
    LengthModifier Length = LengthModifier::None;
    char Conversion = 0;
};

// Switches the calling thread to a locale for the lifetime of the object.
class LocaleScope
{
public:
    // uselocale returns the previous locale, which is not null on success, so a null mPrevious
    // means that nothing was switched and the destructor has nothing to restore.
    explicit LocaleScope(void* locale)
        : mPrevious(locale != nullptr ? uselocale(static_cast<locale_t>(locale)) : nullptr)
    {
    }
    ~LocaleScope()
    {
        if (mPrevious != nullptr) {
            uselocale(mPrevious);
        }
    }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    locale_t mPrevious;
};

// Formats a single conversion in two passes: vsnprintf without a buffer gives the length, then a
// second call fills a string of that size plus the terminator. Each pass uses up a va_list, so the
// measuring pass works on a copy.
bool FormatNarrow(std::string& out, const char* spec, ...)
{
    va_list args;
    va_start(args, spec);
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, spec, measure);
    va_end(measure);
    bool ok = false;
    if (length >= 0) {
        out.assign(static_cast<size_t>(length) + 1, '\0');
        ok = std::vsnprintf(&out[0], out.size(), spec, args) == length;
        // Drops the terminator that vsnprintf needed room for.
        out.resize(static_cast<size_t>(length));
    }
    va_end(args);
    return ok;
}

// The narrow runtime writes numbers in the locale's codeset; every locale
// in use writes them as ASCII or UTF-8.
void AppendWidened(std::basic_string<WChar>& out, const std::string& text)
{
    const auto* cursor = reinterpret_cast<const UnicodeUtils::UTF8Char*>(text.data());
    const auto* end = cursor + text.size();
    while (cursor < end) {
        char32_t codePoint = '?';
        // On a failed decode the cursor is moved on by one byte here, so the loop cannot stall on
        // a bad byte.
        if (UnicodeUtils::ConvertCharUTF8toUTF32(cursor, end, nullptr, &codePoint) != UTFConversionResult::Success) {
            codePoint = '?';
            ++cursor;
        }
        WChar units[2];
        WChar* unitCursor = units;
        UnicodeUtils::ConvertCharUTF32toUTF16(codePoint, unitCursor, units + 2, nullptr);
        out.append(units, unitCursor);
    }
}

// Width counts UTF-16 units, so a surrogate pair fills two places. Padding is made of spaces
// whatever the other flags say: width 6 with 4 units puts 2 spaces in front, or behind when the
// '-' flag is set.
void AppendPadded(std::basic_string<WChar>& out, const ConversionSpec& spec, const WChar* text, size_t length)
{
    const size_t width = spec.Width > 0 ? static_cast<size_t>(spec.Width) : 0;
    const size_t padding = width > length ? width - length : 0;
    const bool leftAligned = spec.Flags.find('-') != std::string::npos;
    if (!leftAligned) {
        out.append(padding, static_cast<WChar>(' '));
    }
    out.append(text, length);
    if (leftAligned) {
        out.append(padding, static_cast<WChar>(' '));
    }
}

// Rebuilds the spec with each '*' already resolved to a number and with the length prefix that
// fits the widened argument. Flag '-', width 8, precision 3, conversion d and lengthText "ll" give
// "%-8.3lld".
std::string NarrowSpec(const ConversionSpec& spec, const char* lengthText)
{
    std::string text = "%" + spec.Flags;
    if (spec.Width >= 0) {
        text += std::to_string(spec.Width);
    }
    if (spec.Precision >= 0) {
        text += "." + std::to_string(spec.Precision);
    }
    text += lengthText;
    text += spec.Conversion;
    return text;
}

// Reads an argument of the size the length prefix names and widens it, so that the narrow spec can
// use "ll" for all of them. Reading another type here would put the later arguments out of step.
// char and short arrive promoted to int, and the cast cuts them back: 300 under %hhd shows as 44.
long long ReadSigned(const ConversionSpec& spec, va_list* args)
{
    switch (spec.Length) {
    case LengthModifier::Char:
        return static_cast<signed char>(va_arg(*args, int));
    case LengthModifier::Short:
        return static_cast<short>(va_arg(*args, int));
    case LengthModifier::Long:
        return va_arg(*args, long);
    case LengthModifier::LongLong:
    case LengthModifier::LongDouble:
        return va_arg(*args, long long);
    case LengthModifier::IntMax:
        return va_arg(*args, intmax_t);
    case LengthModifier::Size:
        return va_arg(*args, std::make_signed_t<size_t>);
    case LengthModifier::PtrDiff:
        return va_arg(*args, ptrdiff_t);
    default:
        return va_arg(*args, int);
    }
}

// The unsigned twin of ReadSigned, with the same cut for promoted types: -1 under %hhx is read as
// an unsigned int and cut to 255, which prints as ff.
unsigned long long ReadUnsigned(const ConversionSpec& spec, va_list* args)
{
    switch (spec.Length) {
    case LengthModifier::Char:
        return static_cast<unsigned char>(va_arg(*args, unsigned int));
    case LengthModifier::Short:
        return static_cast<unsigned short>(va_arg(*args, unsigned int));
    case LengthModifier::Long:
        return va_arg(*args, unsigned long);
    case LengthModifier::LongLong:
    case LengthModifier::LongDouble:
        return va_arg(*args, unsigned long long);
    case LengthModifier::IntMax:
        return va_arg(*args, uintmax_t);
    case LengthModifier::Size:
        return va_arg(*args, size_t);
    case LengthModifier::PtrDiff:
        return static_cast<unsigned long long>(va_arg(*args, ptrdiff_t));
    default:
        return va_arg(*args, unsigned int);
    }
}

// Converts narrow text from the system codeset and pads the result. Precision limits the bytes
// taken from the input, whereas the width applies to the UTF-16 units that come out. Malformed
// text turns into a false result instead of an exception.
bool AppendNarrowText(std::basic_string<WChar>& out, const ConversionSpec& spec, const char* text)
{
    if (text == nullptr) {
        text = "(null)";
    }
    size_t length = 0;
    while (text[length] != '\0' && (spec.Precision < 0 || length < static_cast<size_t>(spec.Precision))) {
        ++length;
    }
    std::basic_string<WChar> wide;
    try {
        wide = SystemTextConverter::ToUTF16(text, static_cast<int>(length));
    } catch (const EncodingException&) {
        return false;
    }
    AppendPadded(out, spec, wide.data(), wide.size());
    return true;
}

bool AppendConversion(std::basic_string<WChar>& out, const ConversionSpec& spec, va_list* args)
{
    // The text and character cases look at this flag; with any other prefix %s and %c take wide
    // text.
    const bool narrowText = spec.Length == LengthModifier::Short || spec.Conversion == 'S' || spec.Conversion == 'C';
    std::string text;
    switch (spec.Conversion) {
    case 'd':
    case 'i':
        if (!FormatNarrow(text, NarrowSpec(spec, "ll").c_str(), ReadSigned(spec, args))) {
            return false;
        }
        break;
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        if (!FormatNarrow(text, NarrowSpec(spec, "ll").c_str(), ReadUnsigned(spec, args))) {
            return false;
        }
        break;
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        // A long double is passed differently from a double, so it needs its own va_arg type
        // together with the "L" prefix.
        if (spec.Length == LengthModifier::LongDouble) {
            if (!FormatNarrow(text, NarrowSpec(spec, "L").c_str(), va_arg(*args, long double))) {
                return false;
            }
        } else if (!FormatNarrow(text, NarrowSpec(spec, "").c_str(), va_arg(*args, double))) {
            return false;
        }
        break;
    case 'p':
        if (!FormatNarrow(text, NarrowSpec(spec, "").c_str(), va_arg(*args, void*))) {
            return false;
        }
        break;
    case 'c':
    case 'C': {
        const int value = va_arg(*args, int);
        if (narrowText) {
            const char narrow[2] = {static_cast<char>(value), '\0'};
            ConversionSpec single = spec;
            // A precision of 0 would otherwise cut the single character away in AppendNarrowText.
            single.Precision = -1;
            return AppendNarrowText(out, single, narrow);
        }
        const WChar unit = static_cast<WChar>(value);
        AppendPadded(out, spec, &unit, 1);
        return true;
    }
    case 's':
    case 'S': {
        if (narrowText) {
            return AppendNarrowText(out, spec, va_arg(*args, const char*));
        }
        const WChar* wide = va_arg(*args, const WChar*);
        if (wide == nullptr) {
            static const WChar kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
            wide = kNull;
        }
        size_t length = 0;
        while (wide[length] != 0 && (spec.Precision < 0 || length < static_cast<size_t>(spec.Precision))) {
            ++length;
        }
        AppendPadded(out, spec, wide, length);
        return true;
    }
    default:
        // %n and unknown conversions.
        return false;
    }
    // Reached by the cases that went through the narrow runtime; the text and character cases have
    // already appended their result and returned.
    AppendWidened(out, text);
    return true;
}

// Without any digit the result is 0, which is how "%.f" gets a precision of 0. The limit is tested
// after each digit, so value cannot overflow: 2147483647 is accepted and 2147483648 refused.
bool ParseNumber(const WChar*& cursor, int* outValue)
{
    long long value = 0;
    while (*cursor >= '0' && *cursor <= '9') {
        value = value * 10 + (*cursor - '0');
        if (value > 0x7FFFFFFF) {
            return false;
        }
        ++cursor;
    }
    *outValue = static_cast<int>(value);
    return true;
}

// Reads flags, width, precision, length prefix and conversion in that order, and on success leaves
// the cursor behind the conversion. A '*' takes its int from args as it is met, before the value
// to be formatted.
bool ParseSpec(const WChar*& cursor, ConversionSpec& spec, va_list* args)
{
    while (*cursor == '-' || *cursor == '+' || *cursor == ' ' || *cursor == '#' || *cursor == '0' ||
           *cursor == '\'') {
        spec.Flags += static_cast<char>(*cursor++);
    }
    if (*cursor == '*') {
        ++cursor;
        spec.Width = va_arg(*args, int);
        // A negative '*' width asks for left alignment: -8 becomes the '-' flag and 8. INT32_MIN
        // has no positive counterpart, so it is clamped to INT32_MAX.
        if (spec.Width < 0) {
            spec.Flags += '-';
            spec.Width = spec.Width == INT32_MIN ? INT32_MAX : -spec.Width;
        }
    } else if (*cursor >= '0' && *cursor <= '9' && !ParseNumber(cursor, &spec.Width)) {
        return false;
    }
    if (*cursor == '.') {
        ++cursor;
        if (*cursor == '*') {
            ++cursor;
            spec.Precision = va_arg(*args, int);
            // A negative '*' precision counts as none given.
            if (spec.Precision < 0) {
                spec.Precision = -1;
            }
        } else {
            spec.Precision = 0;
            if (!ParseNumber(cursor, &spec.Precision)) {
                return false;
            }
        }
    }
    switch (*cursor) {
    case 'h':
        ++cursor;
        spec.Length = LengthModifier::Short;
        if (*cursor == 'h') {
            ++cursor;
            spec.Length = LengthModifier::Char;
        }
        break;
    case 'l':
        ++cursor;
        spec.Length = LengthModifier::Long;
        if (*cursor == 'l') {
            ++cursor;
            spec.Length = LengthModifier::LongLong;
        }
        break;
    case 'q':
        ++cursor;
        spec.Length = LengthModifier::LongLong;
        break;
    case 'L':
        ++cursor;
        spec.Length = LengthModifier::LongDouble;
        break;
    case 'j':
        ++cursor;
        spec.Length = LengthModifier::IntMax;
        break;
    case 'z':
        ++cursor;
        spec.Length = LengthModifier::Size;
        break;
    case 't':
        ++cursor;
        spec.Length = LengthModifier::PtrDiff;
        break;
    case 'w':
        ++cursor;
        spec.Length = LengthModifier::Wide;
        break;
    case 'I':
        ++cursor;
        if (cursor[0] == '6' && cursor[1] == '4') {
            cursor += 2;
            spec.Length = LengthModifier::LongLong;
        } else if (cursor[0] == '3' && cursor[1] == '2') {
            cursor += 2;
            spec.Length = LengthModifier::Int32;
        } else {
            spec.Length = LengthModifier::PtrDiff;
        }
        break;
    default:
        break;
    }
    // The format ended too early or the conversion is not ASCII. Past this check the cast to char
    // loses nothing.
    if (*cursor == 0 || *cursor > 0x7F) {
        return false;
    }
    spec.Conversion = static_cast<char>(*cursor++);
    return true;
}

}  // namespace

bool WideFormatter::Format(std::basic_string<WChar>& out, const WChar* format, void* locale, va_list args)
{
    out.clear();
    if (format == nullptr) {
        return false;
    }
    LocaleScope scope(locale);
    // A va_list parameter may have decayed from an array to a pointer, so its address would have
    // the wrong type for the helpers. The local copy gives them a proper va_list to share.
    va_list list;
    va_copy(list, args);
    bool ok = true;
    const WChar* cursor = format;
    while (ok && *cursor != 0) {
        if (*cursor != '%') {
            out += *cursor++;
            continue;
        }
        ++cursor;
        if (*cursor == '%') {
            out += *cursor++;
            continue;
        }
        ConversionSpec spec;
        // The short circuit keeps AppendConversion from reading an argument for a spec that was
        // not fully parsed.
        ok = ParseSpec(cursor, spec, &list) && AppendConversion(out, spec, &list);
    }
    va_end(list);
    return ok;
}

}  // namespace zv::detail
