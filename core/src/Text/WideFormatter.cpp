/*
 * Copies a UTF-16 format to the output, replacing each directive with its formatted argument.
 * Format walks the text; at a '%' ParseDirective fills a FormatDirective, and AppendConversion
 * reads the argument and formats it. Numbers go through the narrow runtime and are widened, while
 * text is measured and padded here. The steps advance one shared va_list through a pointer, so a
 * known conversion takes its argument even when it is then refused. A refusal travels back as
 * false, and Format puts the directive's own spelling into the output and carries on.
 */
#include "Text/WideFormatter.h"

#include "Base/Exception.h"
#include "Text/GenericString.h"

#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <type_traits>

namespace zv::detail {

namespace {

// Wider fields are refused rather than padded: nothing in the engine needs
// them, and a width from a bad argument must not exhaust memory.
constexpr int kMaxFieldWidth = 100000;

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

// Width and Precision use -1 for absent, which is not the same as 0: %.0f prints no decimals, %f
// prints six.
struct FormatDirective
{
    // Kept as spelled for NarrowDirective; text conversions look only for '-'.
    std::string Flags;
    int Width = -1;
    int Precision = -1;
    // Set when a width or precision exceeds kMaxFieldWidth. Parsing goes on regardless, because
    // the refusal has to wait until the argument has been read.
    bool Oversized = false;
    LengthModifier Length = LengthModifier::None;
    char Conversion = 0;

    bool IsLeftAligned() const { return Flags.find('-') != std::string::npos; }
    // h makes text narrow, l and w make it wide; otherwise the capital
    // letters take narrow text.
    bool TakesNarrowText() const
    {
        if (Length == LengthModifier::Short) {
            return true;
        }
        if (Length == LengthModifier::Long || Length == LengthModifier::Wide) {
            return false;
        }
        return Conversion == 'S' || Conversion == 'C';
    }
};

// Narrow text of the system code page as UTF-16. Text that the code page
// does not read is a conversion that cannot be applied, not an error: the
// formatter also builds the messages of exceptions.
bool Widen(const char* text, size_t length, std::basic_string<WChar>& wide)
{
    // Pure ASCII, and empty text, is copied unit by unit without the converter. One byte of 0x80
    // or above sends the whole text through it.
    size_t ascii = 0;
    while (ascii < length && static_cast<unsigned char>(text[ascii]) < 0x80) {
        ++ascii;
    }
    if (ascii == length) {
        wide.assign(text, text + length);
        return true;
    }
    // The converter takes its length as an int, so a longer text would be cut by the cast.
    if (length > static_cast<size_t>(INT_MAX)) {
        return false;
    }
    try {
        StringW converted;
        converted.AssignCStr(text, static_cast<int>(length), nullptr);
        wide.assign(converted.c_str(), static_cast<size_t>(converted.GetLength()));
    } catch (const Exception&) {
        return false;
    }
    return true;
}

// The characters before the terminator, reading no further than precision
// (negative: unbounded), since text with a precision need not be
// terminated.
template <typename TChar>
size_t BoundedLength(const TChar* text, int precision)
{
    size_t length = 0;
    // The bound is tested before the read: with precision 3 over the unterminated units a, b, c
    // the loop stops at 3 and text[3] is not touched.
    while ((precision < 0 || length < static_cast<size_t>(precision)) && text[length] != 0) {
        ++length;
    }
    return length;
}

// Runs vsnprintf twice, first without a buffer to learn the length, then into a string of that
// size. The value passed must have the type the directive names, since varargs carry no type.
bool FormatNarrow(std::string& out, const char* directive, ...)
{
    va_list args;
    va_start(args, directive);
    // A pass over a va_list uses it up, so measuring works on a copy and args stays fresh for the
    // second pass.
    va_list measure;
    va_copy(measure, args);
    const int length = std::vsnprintf(nullptr, 0, directive, measure);
    va_end(measure);
    bool ok = false;
    if (length >= 0) {
        // One character more than the text, for the terminator vsnprintf writes: "42" measures 2,
        // needs 3 and is trimmed back to 2.
        out.assign(static_cast<size_t>(length) + 1, '\0');
        ok = std::vsnprintf(&out[0], out.size(), directive, args) == length;
        out.resize(static_cast<size_t>(length));
    }
    va_end(args);
    return ok;
}

// Spells the directive again with the length of the value as it is now held, not as the format
// gave it: %05hd becomes %05lld. A width or precision taken from '*' appears as digits, so the
// value is the only argument left to pass.
std::string NarrowDirective(const FormatDirective& directive, const char* lengthText)
{
    std::string text = "%" + directive.Flags;
    if (directive.Width >= 0) {
        text += std::to_string(directive.Width);
    }
    if (directive.Precision >= 0) {
        text += "." + std::to_string(directive.Precision);
    }
    text += lengthText;
    text += directive.Conversion;
    return text;
}

// The narrow runtime pads numbers itself.
template <typename T>
bool AppendNumber(std::basic_string<WChar>& out, const FormatDirective& directive, const char* lengthText, T value)
{
    std::string text;
    std::basic_string<WChar> wide;
    // Oversized is tested first, so the runtime is never asked for such a field. Nothing reaches
    // out until every step has succeeded, which lets Format append the original spelling instead.
    if (directive.Oversized || !FormatNarrow(text, NarrowDirective(directive, lengthText).c_str(), value) ||
        !Widen(text.data(), text.size(), wide)) {
        return false;
    }
    out += wide;
    return true;
}

// Width counts UTF-16 units, so a surrogate pair fills two places. Width 5 with "abc" puts two
// spaces before it, or after it with '-'. Text is never cut here; the callers have already applied
// the precision.
void AppendPadded(std::basic_string<WChar>& out, const FormatDirective& directive, const WChar* text, size_t length)
{
    // An absent width is -1 and would become a huge size if it were cast directly.
    const size_t width = directive.Width > 0 ? static_cast<size_t>(directive.Width) : 0;
    const size_t padding = width > length ? width - length : 0;
    if (!directive.IsLeftAligned()) {
        out.append(padding, static_cast<WChar>(' '));
    }
    out.append(text, length);
    if (directive.IsLeftAligned()) {
        out.append(padding, static_cast<WChar>(' '));
    }
}

// Pads after widening, so the width counts UTF-16 units and not bytes of the code page, whereas
// length is in bytes.
bool AppendNarrowText(std::basic_string<WChar>& out, const FormatDirective& directive, const char* text, size_t length)
{
    std::basic_string<WChar> wide;
    if (directive.Oversized || !Widen(text, length, wide)) {
        return false;
    }
    AppendPadded(out, directive, wide.data(), wide.size());
    return true;
}

// Types narrower than int are promoted when passed through varargs, so they are read as int and
// cut back afterwards: %hhd with 300 gives 44. All results widen to long long to match the "ll"
// that AppendConversion passes.
long long ReadSigned(const FormatDirective& directive, va_list* args)
{
    switch (directive.Length) {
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

// The casts to the unsigned type drop the sign bits of the promotion: -1 passed to %hx becomes
// 65535 and prints ffff.
unsigned long long ReadUnsigned(const FormatDirective& directive, va_list* args)
{
    switch (directive.Length) {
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

// Every conversion reads its argument before anything can refuse it, so
// that the arguments after it stay in place.
bool AppendConversion(std::basic_string<WChar>& out, const FormatDirective& directive, va_list* args)
{
    switch (directive.Conversion) {
    case 'd':
    case 'i':
        // The argument of AppendNumber is evaluated before the call, so the value is taken from
        // the list before Oversized is tested.
        return AppendNumber(out, directive, "ll", ReadSigned(directive, args));
    case 'u':
    case 'o':
    case 'x':
    case 'X':
        return AppendNumber(out, directive, "ll", ReadUnsigned(directive, args));
    case 'f':
    case 'F':
    case 'e':
    case 'E':
    case 'g':
    case 'G':
    case 'a':
    case 'A':
        // Only L selects long double. With l or no length the argument is a double, to which
        // varargs also promote a float.
        if (directive.Length == LengthModifier::LongDouble) {
            return AppendNumber(out, directive, "L", va_arg(*args, long double));
        }
        return AppendNumber(out, directive, "", va_arg(*args, double));
    case 'p':
        return AppendNumber(out, directive, "", va_arg(*args, void*));
    case 'c':
    case 'C': {
        // Characters arrive as int because of the promotion. They are passed on with length 1, so
        // a zero character is appended like any other.
        const int value = va_arg(*args, int);
        if (directive.TakesNarrowText()) {
            const char narrow = static_cast<char>(value);
            return AppendNarrowText(out, directive, &narrow, 1);
        }
        if (directive.Oversized) {
            return false;
        }
        const WChar unit = static_cast<WChar>(value);
        AppendPadded(out, directive, &unit, 1);
        return true;
    }
    case 's':
    case 'S': {
        if (directive.TakesNarrowText()) {
            const char* narrow = va_arg(*args, const char*);
            if (narrow == nullptr) {
                narrow = "(null)";
            }
            return AppendNarrowText(out, directive, narrow, BoundedLength(narrow, directive.Precision));
        }
        const WChar* wide = va_arg(*args, const WChar*);
        if (directive.Oversized) {
            return false;
        }
        if (wide == nullptr) {
            // Spelled unit by unit, which works whatever character type WChar is.
            static const WChar kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
            wide = kNull;
        }
        AppendPadded(out, directive, wide, BoundedLength(wide, directive.Precision));
        return true;
    }
    case 'n':
        // Writing through an argument is never wanted in formatted text.
        (void)va_arg(*args, void*);
        return false;
    case '%':
        // Takes no argument and ignores flags and width, so %5% gives a single '%'.
        out += '%';
        return true;
    default:
        // The type of the argument is unknown here, so none is read.
        return false;
    }
}

// Moves the cursor past the digits. Without digits the result is 0, which gives "%.f" the
// precision 0.
int ParseNumber(const WChar*& cursor, FormatDirective& directive)
{
    int value = 0;
    while (*cursor >= '0' && *cursor <= '9') {
        // Stops adding digits once the limit is passed, so value cannot exceed 1000009 and the int
        // never overflows. The remaining digits are still skipped, to reach the conversion letter.
        if (value <= kMaxFieldWidth) {
            value = value * 10 + (*cursor - '0');
        }
        ++cursor;
    }
    if (value > kMaxFieldWidth) {
        directive.Oversized = true;
    }
    return value;
}

// Negative values go back unchanged because the caller decides: left alignment for a width, absent
// for a precision.
int ReadFieldArgument(FormatDirective& directive, va_list* args)
{
    int value = va_arg(*args, int);
    if (value < 0) {
        return value;
    }
    if (value > kMaxFieldWidth) {
        directive.Oversized = true;
    }
    return value;
}

// Longer spellings first, so that a shorter one never hides them; I, I32
// and I64 are the Windows sizes.
constexpr struct
{
    const char* Text;
    LengthModifier Length;
} kLengthModifiers[] = {
    {"hh", LengthModifier::Char},     {"h", LengthModifier::Short},      {"ll", LengthModifier::LongLong},
    {"l", LengthModifier::Long},      {"q", LengthModifier::LongLong},   {"L", LengthModifier::LongDouble},
    {"j", LengthModifier::IntMax},    {"z", LengthModifier::Size},       {"t", LengthModifier::PtrDiff},
    {"w", LengthModifier::Wide},      {"I64", LengthModifier::LongLong}, {"I32", LengthModifier::Int32},
    {"I", LengthModifier::PtrDiff},
};

// The first entry that matches completely wins: for "lld" that is "ll", which leaves the cursor on
// d. Without a match the cursor stays put. Comparing stops at the first difference, so nothing
// past the terminator is read.
LengthModifier ParseLength(const WChar*& cursor)
{
    for (const auto& entry : kLengthModifiers) {
        size_t matched = 0;
        while (entry.Text[matched] != '\0' && cursor[matched] == static_cast<WChar>(entry.Text[matched])) {
            ++matched;
        }
        if (entry.Text[matched] == '\0') {
            cursor += matched;
            return entry.Length;
        }
    }
    return LengthModifier::None;
}

// Reads the conversion after its '%'; false when the format ends first.
bool ParseDirective(const WChar*& cursor, FormatDirective& directive, va_list* args)
{
    // Leading zeros are taken as flags, so %08d yields the flag 0 and the width 8.
    while (*cursor == '-' || *cursor == '+' || *cursor == ' ' || *cursor == '#' || *cursor == '0') {
        directive.Flags += static_cast<char>(*cursor++);
    }
    if (*cursor == '*') {
        ++cursor;
        directive.Width = ReadFieldArgument(directive, args);
        if (directive.Width < 0) {
            // A negative width argument means left alignment.
            directive.Flags += '-';
            // Negating INT_MIN would overflow, so it becomes INT_MAX, which the next line marks as
            // oversized. An argument of -7 gives width 7.
            directive.Width = directive.Width == INT_MIN ? INT_MAX : -directive.Width;
            directive.Oversized = directive.Oversized || directive.Width > kMaxFieldWidth;
        }
    } else {
        directive.Width = *cursor >= '0' && *cursor <= '9' ? ParseNumber(cursor, directive) : -1;
    }
    if (*cursor == '.') {
        ++cursor;
        if (*cursor == '*') {
            ++cursor;
            directive.Precision = ReadFieldArgument(directive, args);
            if (directive.Precision < 0) {
                directive.Precision = -1;
            }
        } else {
            directive.Precision = ParseNumber(cursor, directive);
        }
    }
    directive.Length = ParseLength(cursor);
    // As in "100%" or "%5". The cursor stays on the terminator, which also ends the loop in
    // Format.
    if (*cursor == 0) {
        return false;
    }
    const WChar conversion = *cursor++;
    // A plain cast could turn a foreign character into a valid letter: U+0164 has the low byte
    // 0x64, which is 'd'. The zero ends in the default case of AppendConversion.
    directive.Conversion = conversion < 0x80 ? static_cast<char>(conversion) : '\0';
    return true;
}

}  // namespace

bool WideFormatter::Format(std::basic_string<WChar>& out, const WChar* format, va_list args)
{
    // Cleared before anything is read, so format and text arguments must not point into out.
    out.clear();
    if (format == nullptr) {
        return false;
    }
    va_list list;
    // The helpers need a pointer to the list. Where va_list is an array type, the parameter args
    // has decayed to a pointer and its address would have the wrong type; a local copy does not.
    va_copy(list, args);
    bool applied = true;
    const WChar* cursor = format;
    while (*cursor != 0) {
        if (*cursor != '%') {
            out += *cursor++;
            continue;
        }
        const WChar* start = cursor++;
        FormatDirective directive;
        if (!ParseDirective(cursor, directive, &list) || !AppendConversion(out, directive, &list)) {
            // The range runs from the '%' to wherever parsing stopped. AppendConversion appends
            // nothing when it returns false, so the spelling does not follow a partial result.
            out.append(start, cursor);
            applied = false;
        }
    }
    va_end(list);
    return applied;
}

}  // namespace zv::detail
