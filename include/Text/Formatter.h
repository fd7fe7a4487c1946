/*
 * Turns arguments of mixed types into text for a composite format, without making the expanding
 * function itself a template. Each value becomes a FormatArg, which keeps it in a union beside two
 * function pointers picked by constructor overload, and a FormatList hands an array of these to
 * FormatComposite. DoFormat yields a string of its own, while View yields a reference into the
 * given buffer or into the argument's text. String arguments are borrowed, so they and the array
 * must outlive the formatting call.
 */
#pragma once

namespace zv {

// Forward declarations are enough here because the declarations use these types only as
// references, pointers or return types; code that calls the functions needs the full definitions.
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

// The primary template has no definition, so an argument type without a specialisation fails to
// compile. Matching is exact: a short or a long does not find this one by conversion.
template <>
struct Formatter<char, int>
{
    // For a format text of "X08", letters is "X" and precision is "08"; precision arrives as text,
    // not as a number.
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

// Matches the pointer type only. The type of a string literal is an array, so it must decay to
// const char* before it selects this specialisation.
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
    // Room for any number the formatter writes; longer results are invalid.
    static constexpr int kTextBufferSize = 64;

    // Leaves both function pointers null, so arrays of arguments can be default-constructed; a
    // slot has no formatter until a real argument is assigned over it.
    FormatArg() : mFunction(nullptr), mView(nullptr) { mValue.Pointer = nullptr; }
    // Also takes char and short through integral promotion, so 'A' is stored as the number 65 and
    // not as a character. A long or an unsigned int is ambiguous between the numeric constructors
    // and needs a cast.
    FormatArg(int value) : mFunction(&FormatInt), mView(&ViewInt) { mValue.Int = value; }
    FormatArg(float value) : mFunction(&FormatFloat), mView(&ViewFloat) { mValue.Float = value; }
    // Formatted as a float, like every floating-point argument.
    FormatArg(double value) : mFunction(&FormatFloat), mView(&ViewFloat) { mValue.Float = static_cast<float>(value); }
    FormatArg(bool value) : mFunction(&FormatBool), mView(&ViewBool) { mValue.Bool = value; }
    // Copies the pointer, not the text. Without this overload a C string would pick the bool
    // constructor, since a built-in conversion beats one through a string class.
    FormatArg(const char* value) : mFunction(&FormatCString), mView(&ViewCString) { mValue.CString = value; }
    FormatArg(const GenericString<char>& value) : mFunction(&FormatString), mView(&ViewString)
    {
        mValue.Pointer = &value;
    }
    // Keeps the address of the view object itself, not of its characters. A temporary view
    // therefore lasts only to the end of the full expression that creates the argument.
    FormatArg(const GenericStringRef<char>& value) : mFunction(&FormatStringRef), mView(&ViewStringRef)
    {
        mValue.Pointer = &value;
    }

    GenericString<char> DoFormat(const Locale& locale, const GenericStringRef<char>& letters,
                                 const GenericStringRef<char>& precision) const;
    // The same text without a string of its own: numbers are written to
    // the buffer, strings are referred to where they are.
    GenericStringRef<char> View(const Locale& locale, const GenericStringRef<char>& letters,
                                const GenericStringRef<char>& precision, char (&buffer)[kTextBufferSize]) const;

private:
    using Function = GenericString<char> (*)(const FormatArg&, const Locale&, const GenericStringRef<char>&,
                                             const GenericStringRef<char>&);
    using ViewFunction = GenericStringRef<char> (*)(const FormatArg&, const Locale&, const GenericStringRef<char>&,
                                                    const GenericStringRef<char>&, char*);

    // The view functions are static so that plain function pointers can hold them, with the
    // argument passed in place of this. The char* parameter drops the array size that View
    // enforces, so each may rely on kTextBufferSize characters and no more. A result that lies in
    // the buffer is valid only as long as the buffer is.
    static GenericStringRef<char> ViewInt(const FormatArg& arg, const Locale& locale,
                                          const GenericStringRef<char>& letters,
                                          const GenericStringRef<char>& precision, char* buffer);
    static GenericStringRef<char> ViewFloat(const FormatArg& arg, const Locale& locale,
                                            const GenericStringRef<char>& letters,
                                            const GenericStringRef<char>& precision, char* buffer);
    static GenericStringRef<char> ViewBool(const FormatArg& arg, const Locale& locale,
                                           const GenericStringRef<char>& letters,
                                           const GenericStringRef<char>& precision, char* buffer);
    static GenericStringRef<char> ViewCString(const FormatArg& arg, const Locale& locale,
                                              const GenericStringRef<char>& letters,
                                              const GenericStringRef<char>& precision, char* buffer);
    // Pointer holds a GenericString<char> here and a GenericStringRef<char> in ViewStringRef; only
    // the pairing made in the constructors tells them apart.
    static GenericStringRef<char> ViewString(const FormatArg& arg, const Locale& locale,
                                             const GenericStringRef<char>& letters,
                                             const GenericStringRef<char>& precision, char* buffer);
    static GenericStringRef<char> ViewStringRef(const FormatArg& arg, const Locale& locale,
                                                const GenericStringRef<char>& letters,
                                                const GenericStringRef<char>& precision, char* buffer);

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

    // No tag records the active member: the function pointers imply it. Reading a member other
    // than the one the constructor wrote is undefined.
    union Value
    {
        int Int;
        float Float;
        bool Bool;
        const char* CString;
        const void* Pointer;
    };

    Value mValue;
    // Set together with mView, and both must read the same union member; a new argument type needs
    // a constructor and a matching pair of functions.
    Function mFunction;
    ViewFunction mView;
};

// A borrowed array and its length, owning nothing. The defaults describe an empty list, for a
// format without arguments.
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
