#pragma once

namespace zv {

class Locale;
template <typename TChar>
class GenericString;
template <typename TChar>
class GenericStringRef;

namespace detail {

// Formats one argument type of the composite formatter: letters are the
// format text before its trailing digits, precision those digits.
template <typename TChar, typename T>
struct Formatter;

template <>
struct Formatter<char, int>
{
    static GenericString<char> Format(const Locale& locale, const GenericStringRef<char>& letters,
                                      const GenericStringRef<char>& precision, int value);
};

template <>
struct Formatter<char, float>
{
    static GenericString<char> Format(const Locale& locale, const GenericStringRef<char>& letters,
                                      const GenericStringRef<char>& precision, float value);
};

template <>
struct Formatter<char, bool>
{
    static GenericString<char> Format(const Locale& locale, const GenericStringRef<char>& letters,
                                      const GenericStringRef<char>& precision, bool value);
};

template <>
struct Formatter<char, const char*>
{
    static GenericString<char> Format(const Locale& locale, const GenericStringRef<char>& letters,
                                      const GenericStringRef<char>& precision, const char* value);
};

template <>
struct Formatter<char, GenericStringRef<char>>
{
    static GenericString<char> Format(const Locale& locale, const GenericStringRef<char>& letters,
                                      const GenericStringRef<char>& precision, const GenericStringRef<char>& value);
};

// One argument of a composite format: a copy of a scalar, or a pointer to
// the caller's string, with the formatting function of its type.
class FormatArg
{
public:
    FormatArg() : mFunction(nullptr) { mValue.Pointer = nullptr; }
    FormatArg(int value) : mFunction(&FormatInt) { mValue.Int = value; }
    FormatArg(float value) : mFunction(&FormatFloat) { mValue.Float = value; }
    // Formatted as a float, like every floating-point argument.
    FormatArg(double value) : mFunction(&FormatFloat) { mValue.Float = static_cast<float>(value); }
    FormatArg(bool value) : mFunction(&FormatBool) { mValue.Bool = value; }
    FormatArg(const char* value) : mFunction(&FormatCString) { mValue.CString = value; }
    FormatArg(const GenericString<char>& value) : mFunction(&FormatString) { mValue.Pointer = &value; }
    FormatArg(const GenericStringRef<char>& value) : mFunction(&FormatStringRef) { mValue.Pointer = &value; }

    GenericString<char> DoFormat(const Locale& locale, const GenericStringRef<char>& letters,
                                 const GenericStringRef<char>& precision) const;

private:
    using Function = GenericString<char> (*)(const FormatArg&, const Locale&, const GenericStringRef<char>&,
                                             const GenericStringRef<char>&);

    static GenericString<char> FormatInt(const FormatArg& arg, const Locale& locale,
                                         const GenericStringRef<char>& letters,
                                         const GenericStringRef<char>& precision);
    static GenericString<char> FormatFloat(const FormatArg& arg, const Locale& locale,
                                           const GenericStringRef<char>& letters,
                                           const GenericStringRef<char>& precision);
    static GenericString<char> FormatBool(const FormatArg& arg, const Locale& locale,
                                          const GenericStringRef<char>& letters,
                                          const GenericStringRef<char>& precision);
    static GenericString<char> FormatCString(const FormatArg& arg, const Locale& locale,
                                             const GenericStringRef<char>& letters,
                                             const GenericStringRef<char>& precision);
    static GenericString<char> FormatString(const FormatArg& arg, const Locale& locale,
                                            const GenericStringRef<char>& letters,
                                            const GenericStringRef<char>& precision);
    static GenericString<char> FormatStringRef(const FormatArg& arg, const Locale& locale,
                                               const GenericStringRef<char>& letters,
                                               const GenericStringRef<char>& precision);

    union Value
    {
        int Int;
        float Float;
        bool Bool;
        const char* CString;
        const void* Pointer;
    };

    Value mValue;
    Function mFunction;
};

struct FormatList
{
    const FormatArg* Args = nullptr;
    int Count = 0;
};

// Expands a composite format with the "C" locale; a malformed format
// throws zv::InvalidFormatException.
GenericString<char> FormatComposite(const GenericStringRef<char>& format, const FormatList& args);

}  // namespace detail
}  // namespace zv
