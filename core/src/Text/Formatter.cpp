#include "Text/Formatter.h"

#include "Base/Exception.h"
#include "Text/GenericStringBuilder.h"
#include "Text/Locale.h"
#include "Text/StringRef.h"
#include "Text/StringTraits.h"

#include <ios>
#include <ostream>
#include <streambuf>

namespace zv::detail {

namespace {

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
    ArrayStreamBuffer() { setp(mText, mText + kFormatBufferSize - 1); }
    GenericString<char> GetText() const { return GenericString<char>(mText, static_cast<int>(pptr() - pbase())); }

private:
    char mText[kFormatBufferSize];
};

int ParsePrecision(const GenericStringRef<char>& precision)
{
    NumberConversionResult result = NumberConversionResult::Success;
    const int32_t value = StringTraits::ToInt32(precision.GetBegin(), precision.GetLength(), 10, nullptr, &result);
    if (result != NumberConversionResult::Success) {
        ThrowInvalidFormat();
    }
    return value;
}

template <typename T>
GenericString<char> FormatNumber(const Locale& locale, const GenericStringRef<char>& letters,
                                 const GenericStringRef<char>& precision, T value)
{
    ArrayStreamBuffer buffer;
    std::ostream stream(&buffer);
    stream.imbue(locale.GetStdLocale());
    const bool hasPrecision = !precision.IsEmpty();
    const int digits = hasPrecision ? ParsePrecision(precision) : 0;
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
            stream << std::hex;
            if (letter == 'X') {
                stream << std::uppercase;
            }
            [[fallthrough]];
        case 'd':
        case 'D':
            if (hasPrecision) {
                // The precision counts digits and the sign goes before the
                // zeros: -7 with D3 is -007.
                const bool decimalSign = (letter == 'd' || letter == 'D') && value < 0;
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
        default:
            break;
        }
    }
    stream << value;
    if (!stream) {
        ThrowInvalidFormat();
    }
    return buffer.GetText();
}

bool IsDigit(char ch)
{
    return ch >= '0' && ch <= '9';
}

// Widths beyond this are taken for a broken format rather than a request
// for megabytes of spaces.
constexpr int kMaxWidth = 1 << 20;

}  // namespace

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

GenericString<char> Formatter<char, bool>::Format(const Locale&, const GenericStringRef<char>&,
                                                  const GenericStringRef<char>&, bool value)
{
    return GenericString<char>(value ? "True" : "False");
}

GenericString<char> Formatter<char, const char*>::Format(const Locale&, const GenericStringRef<char>& letters,
                                                         const GenericStringRef<char>&, const char* value)
{
    if (!letters.IsEmpty()) {
        ThrowInvalidFormat();
    }
    return GenericString<char>(value);
}

GenericString<char> Formatter<char, GenericStringRef<char>>::Format(const Locale&, const GenericStringRef<char>&,
                                                                    const GenericStringRef<char>&,
                                                                    const GenericStringRef<char>& value)
{
    return GenericString<char>(value);
}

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

GenericString<char> FormatComposite(const GenericStringRef<char>& format, const FormatList& args)
{
    GenericStringBuilder<char> builder;
    builder.AppendFormatInternal(Locale::GetC(), format, args);
    return builder.ToString();
}

}  // namespace zv::detail

namespace zv {

// Items are {index[,width][:format]}: the index and the width are decimal,
// a '-' before the width aligns left, and the format's trailing digits are
// the precision.
template <>
void GenericStringBuilder<char>::AppendFormatInternal(const Locale& locale, const GenericStringRef<char>& format,
                                                      const detail::FormatList& args)
{
    using detail::IsDigit;
    using detail::ThrowInvalidFormat;
    const char* f = format.GetBegin();
    const int n = format.GetLength();
    int i = 0;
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
        const char ch = f[i];
        if (ch == '}') {
            if (i + 1 < n && f[i + 1] == '}') {
                Append('}');
                i += 2;
                continue;
            }
            ThrowInvalidFormat();
        }
        if (ch != '{') {
            Append(ch);
            ++i;
            continue;
        }
        if (i + 1 < n && f[i + 1] == '{') {
            Append('{');
            i += 2;
            continue;
        }
        ++i;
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
            if (f[i] == '-') {
                leftAligned = true;
                ++i;
            }
            width = number(detail::kMaxWidth);
            need();
        }
        skipSpaces();
        need();
        GenericStringRef<char> letters(f + i, 0);
        GenericStringRef<char> precision(f + i, 0);
        if (f[i] == ':') {
            ++i;
            const int start = i;
            while (i < n && f[i] != '}') {
                ++i;
            }
            need();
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
        const GenericString<char> text = args.Args[index].DoFormat(locale, letters, precision);
        const int padding = width - text.GetLength();
        if (padding > 0 && !leftAligned) {
            Append(' ', padding);
        }
        Append(text.c_str(), text.GetLength());
        if (padding > 0 && leftAligned) {
            Append(' ', padding);
        }
    }
}

}  // namespace zv
