#include "Text/Formatter.h"

#include "Base/Exception.h"
#include "Text/GenericStringBuilder.h"
#include "Text/Locale.h"
#include "Text/StringRef.h"
#include "Text/StringTraits.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ios>
#include <memory>
#include <ostream>
#include <streambuf>
#include <type_traits>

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

// The printf conversion that writes what the stream above writes for the
// "C" locale, or null where only the stream gives the same text.
struct PrintfFormat
{
    char text[16];
    int width = -1;
    int precision = -1;
    bool hex = false;
};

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
    int precision = isFloat ? 6 : -1;
    switch (letter) {
    case 'x':
    case 'X':
        if (!isFloat) {
            conversion = letter;
            format.hex = true;
        } else if (letter == 'X') {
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
    const int digits = hasPrecision ? ParsePrecision(precision) : 0;
    if (digits >= kFormatBufferSize) {
        ThrowInvalidFormat();
    }
    if (letters.GetLength() > 1) {
        ThrowInvalidFormat();
    }
    PrintfFormat format;
    if (!MakePrintfFormat(letters, hasPrecision, digits, value, format)) {
        return -1;
    }
    using Printed = typename std::conditional<std::is_floating_point<T>::value, double,
                                              typename std::conditional<std::is_signed<T>::value, int, unsigned>::type>::type;
    // Hexadecimal shows the bits of a negative number, as the stream does.
    const Printed printed = format.hex ? static_cast<Printed>(static_cast<unsigned>(value)) : static_cast<Printed>(value);
    char text[2 * kFormatBufferSize];
    int length = 0;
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
    std::memcpy(buffer, text, static_cast<size_t>(length));
    return length;
}

template <typename T>
GenericStringRef<char> ViewNumber(const Locale& locale, const GenericStringRef<char>& letters,
                                  const GenericStringRef<char>& precision, T value, char* buffer)
{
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

GenericStringRef<char> FormatArg::ViewBool(const FormatArg& arg, const Locale&, const GenericStringRef<char>&,
                                           const GenericStringRef<char>&, char*)
{
    return arg.mValue.Bool ? GenericStringRef<char>("True", 4) : GenericStringRef<char>("False", 5);
}

GenericStringRef<char> FormatArg::ViewCString(const FormatArg& arg, const Locale&,
                                              const GenericStringRef<char>& letters, const GenericStringRef<char>&,
                                              char*)
{
    if (!letters.IsEmpty()) {
        ThrowInvalidFormat();
    }
    return arg.mValue.CString != nullptr ? GenericStringRef<char>(arg.mValue.CString) : GenericStringRef<char>("", 0);
}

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
    void Append(const char* text, int length)
    {
        if (length <= 0) {
            return;
        }
        Reserve(length);
        std::memcpy(mData + mLength, text, static_cast<size_t>(length));
        mLength += length;
    }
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
    void Reserve(int added)
    {
        const size_t needed = static_cast<size_t>(mLength) + static_cast<size_t>(added);
        if (needed <= mCapacity) {
            return;
        }
        const size_t capacity = std::max(needed, mCapacity * 2);
        std::unique_ptr<char[]> grown(new char[capacity]);
        std::memcpy(grown.get(), mData, static_cast<size_t>(mLength));
        mHeap = std::move(grown);
        mData = mHeap.get();
        mCapacity = capacity;
    }

    char mStack[256];
    std::unique_ptr<char[]> mHeap;
    char* mData = mStack;
    size_t mCapacity = sizeof(mStack);
    int mLength = 0;
};

}  // namespace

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
        if (ch == '}') {
            if (i + 1 < n && f[i + 1] == '}') {
                output.Append('}', 1);
                i += 2;
                continue;
            }
            ThrowInvalidFormat();
        }
        if (i + 1 < n && f[i + 1] == '{') {
            output.Append('{', 1);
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
            width = number(kMaxWidth);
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
        char buffer[FormatArg::kTextBufferSize];
        const GenericStringRef<char> text = args.Args[index].View(locale, letters, precision, buffer);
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

template <>
void GenericStringBuilder<char>::AppendFormatInternal(const Locale& locale, const GenericStringRef<char>& format,
                                                      const detail::FormatList& args)
{
    detail::ExpandComposite(*this, locale, format, args);
}

}  // namespace zv
