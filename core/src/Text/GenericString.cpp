/*
 * Implements a string for char and WChar whose text lives in a reference-counted body that copies
 * share until one of them changes it. mRef is the body and mString a cached pointer to its text,
 * so each step that replaces or grows the body must refresh mString. Assignments build a new body
 * and install it with SetCore, or share an existing one with Attach, while in-place changes first
 * call CheckDetachShared. Text of the other character type, or in another encoding, goes through
 * ConvertFrom and ConvertTo. The comparison operators rest on CompareWith.
 */
#include "Text/GenericString.h"

#include "Base/Assert.h"
#include "Base/ByteBuffer.h"
#include "Base/Exception.h"
#include "IO/PathName.h"
#include "Text/Encoding.h"
#include "Text/StringRef.h"
#include "Text/StringTraits.h"

#include <cstring>
#include <type_traits>

namespace zv {

namespace detail {

// One body per character type serves empty strings, so that clearing a string allocates nothing.
// It is built on the first call.
template <typename TChar>
GenericStringCore<TChar>* GenericStringCore<TChar>::GetSharedEmpty()
{
    static GenericStringCore empty;
    return &empty;
}

template class GenericStringCore<char>;
template class GenericStringCore<WChar>;

namespace {

// The empty bodies exist before any engine code runs, whatever order the
// other static objects are built in.
struct SharedEmptyInitializer
{
    SharedEmptyInitializer()
    {
        GenericStringCore<char>::GetSharedEmpty();
        GenericStringCore<WChar>::GetSharedEmpty();
    }
};

const SharedEmptyInitializer sSharedEmptyInitializer;

}  // namespace

}  // namespace detail

namespace {

template <typename TChar>
int TextLength(const TChar* str)
{
    return str == nullptr ? 0 : StringTraits::StrLen(str);
}

// The characters of str before its first NUL, reading at most max of them
// (negative: unbounded).
template <typename TOther>
int BoundedTextLength(const TOther* str, int max)
{
    int length = 0;
    // The bound is tested before the character is read, so a text of exactly max characters needs
    // no terminator, and with max 0 str is not read at all.
    while ((max < 0 || length < max) && str[length] != 0) {
        ++length;
    }
    return length;
}

// The bytes of the text at bytes before its terminator of TChar units; the
// text need not be aligned.
template <typename TChar>
int TerminatedByteCount(const void* bytes)
{
    const unsigned char* cursor = static_cast<const unsigned char*>(bytes);
    int byteCount = 0;
    for (;;) {
        TChar unit;
        std::memcpy(&unit, cursor + byteCount, sizeof(TChar));
        if (unit == 0) {
            return byteCount;
        }
        // Advances by whole units, so a zero byte inside a wider character does not end the text.
        // The terminator is not counted.
        byteCount += static_cast<int>(sizeof(TChar));
    }
}

}  // namespace

template <typename TChar>
GenericString<TChar>::GenericString() : mString(nullptr), mRef(Core::GetSharedEmpty())
{
    mString = mRef->GetText();
}

// Copies no characters: both strings share the body until one of them is changed.
template <typename TChar>
GenericString<TChar>::GenericString(const GenericString& str) : mString(str.mString), mRef(str.mRef)
{
    mRef->AddRef();
}

template <typename TChar>
GenericString<TChar>::GenericString(const GenericPathName<TChar>& path) : GenericString(path.GetString())
{
}

// A reference that knows its body shares it; one over plain characters has them copied.
template <typename TChar>
GenericString<TChar>::GenericString(const GenericStringRef<TChar>& ref) : GenericString()
{
    if (ref.GetCore() != nullptr) {
        Attach(ref.GetCore());
    } else {
        AssignCStr(ref.GetBegin(), ref.GetLength());
    }
}

// Takes the first length characters. Asking for more than the string has throws instead of
// shortening the result.
template <typename TChar>
GenericString<TChar>::GenericString(const GenericString& str, int length) : GenericString()
{
    if (length > str.GetLength()) {
        ZV_THROW(OutOfRangeException("%d characters of a string of %d characters", length, str.GetLength()));
    }
    AssignCStr(str.c_str(), length);
}

template <typename TChar>
GenericString<TChar>::GenericString(const GenericString& str, int begin, int length) : GenericString()
{
    // A negative length means the rest of the string from begin.
    if (length < 0) {
        length = str.GetLength() - begin;
    }
    // The length is compared with what is left after begin, because begin + length could overflow.
    // In a string of 5, begin 5 with length 0 is valid and gives an empty string, while begin 4
    // with length 2 throws.
    if (begin < 0 || begin > str.GetLength() || length < 0 || length > str.GetLength() - begin) {
        ZV_THROW(OutOfRangeException("range %d+%d of a string of %d characters", begin, length, str.GetLength()));
    }
    AssignCStr(str.c_str() + begin, length);
}

template <typename TChar>
GenericString<TChar>::GenericString(TChar ch) : GenericString()
{
    AssignCStr(1, ch);
}

template <typename TChar>
GenericString<TChar>::GenericString(int count, TChar ch) : GenericString()
{
    AssignCStr(count, ch);
}

template <typename TChar>
GenericString<TChar>::GenericString(const TChar* str) : GenericString()
{
    AssignCStr(str, -1);
}

template <typename TChar>
GenericString<TChar>::GenericString(const TChar* str, int length) : GenericString()
{
    AssignCStr(str, length);
}

// The null test comes first because no offset may be added to a null pointer; null then gives an
// empty string.
template <typename TChar>
GenericString<TChar>::GenericString(const TChar* str, int begin, int length) : GenericString()
{
    AssignCStr(str == nullptr ? nullptr : str + begin, length);
}

template <typename TChar>
GenericString<TChar>::~GenericString()
{
    // Attach can leave a string without a body, hence the test.
    if (mRef != nullptr) {
        mRef->Release();
        mRef = nullptr;
    }
}

template <typename TChar>
GenericString<TChar>& GenericString<TChar>::operator=(const GenericString& str)
{
    Attach(str.mRef);
    return *this;
}

template <typename TChar>
GenericString<TChar>& GenericString<TChar>::operator=(const GenericPathName<TChar>& path)
{
    Attach(path.GetString().GetCore());
    return *this;
}

// Copies the characters, whereas the constructor from the same type shares the body if there is
// one.
template <typename TChar>
GenericString<TChar>& GenericString<TChar>::operator=(const GenericStringRef<TChar>& ref)
{
    AssignCStr(ref.GetBegin(), ref.GetLength());
    return *this;
}

// Measured by its terminator, so the text is taken up to the first NUL.
template <typename TChar>
GenericString<TChar>& GenericString<TChar>::operator=(const std::basic_string<TChar>& str)
{
    AssignCStr(str.c_str(), -1);
    return *this;
}

template <typename TChar>
GenericString<TChar>& GenericString<TChar>::operator=(const TChar* str)
{
    AssignCStr(str, -1);
    return *this;
}

// Shares a body that others may hold. The new one is counted before the old one is released, since
// both may be the same on self-assignment, and releasing first could destroy it.
template <typename TChar>
void GenericString<TChar>::Attach(Core* core)
{
    if (core != nullptr) {
        core->AddRef();
    }
    if (mRef != nullptr) {
        mRef->Release();
    }
    mRef = core;
    mString = mRef != nullptr ? mRef->GetText() : nullptr;
}

template <typename TChar>
void GenericString<TChar>::Clear()
{
    Attach(Core::GetSharedEmpty());
}

// Takes over a newly made body without counting it again, unlike Attach. The old body is released
// last, when mRef and mString no longer refer to it.
template <typename TChar>
void GenericString<TChar>::SetCore(Core* core)
{
    Core* previous = mRef;
    mRef = core;
    mString = mRef->GetText();
    if (previous != nullptr) {
        previous->Release();
    }
}

// A negative length means up to the terminator. Null or an empty text falls back to the shared
// empty body.
template <typename TChar>
void GenericString<TChar>::AssignCStr(const TChar* str, int length)
{
    if (str == nullptr || length == 0) {
        Clear();
        return;
    }
    if (length < 0) {
        length = StringTraits::StrLen(str);
    }
    AssignUnits(str, static_cast<size_t>(length));
}

// Copies count characters as raw bytes, so the source need not be aligned and NULs inside it are
// kept.
template <typename TChar>
void GenericString<TChar>::AssignUnits(const void* units, size_t count)
{
    if (count == 0) {
        Clear();
        return;
    }
    // The copy is made before the old body goes: units may point into it.
    std::basic_string<TChar> text(count, TChar());
    std::memcpy(&text[0], units, count * sizeof(TChar));
    SetCore(new Core(std::move(text)));
}

template <typename TChar>
void GenericString<TChar>::AssignCStr(int count, TChar ch)
{
    if (count == 0) {
        Clear();
        return;
    }
    SetCore(new Core(std::basic_string<TChar>(static_cast<size_t>(count), ch)));
}

// Takes text of either character type. It ends at the first NUL even when a length is given, and
// null counts as empty.
template <typename TChar>
template <typename TOther>
void GenericString<TChar>::AssignConverted(const TOther* str, int length, bool* usedDefaultChar)
{
    const int count = str == nullptr ? 0 : BoundedTextLength(str, length);
    ConvertFrom(str, count * static_cast<int>(sizeof(TOther)), Encoding::GetEncodingFor<TOther>(), usedDefaultChar);
}

// Replaces the text with bytes read in the given encoding. A negative byteCount means that the
// text ends at its terminator.
template <typename TChar>
void GenericString<TChar>::ConvertFrom(const void* bytes, int byteCount, const Encoding* encoding,
                                       bool* usedDefaultChar)
{
    if (encoding == nullptr) {
        ZV_THROW(ArgumentException());
    }
    // Cleared before the early returns below, so the flag is defined for text that needs no
    // conversion.
    if (usedDefaultChar != nullptr) {
        *usedDefaultChar = false;
    }
    // Text already in this string's encoding is copied without calling the converter.
    if (encoding == GetThisTypeEncoding()) {
        if (bytes == nullptr && byteCount != 0) {
            ZV_THROW(ArgumentException("No text of %d bytes", byteCount));
        }
        const int ownBytes = byteCount < 0 ? TerminatedByteCount<TChar>(bytes) : byteCount;
        // The division drops a last incomplete character: with two-byte units, 5 bytes give 2
        // characters.
        AssignUnits(bytes, static_cast<size_t>(ownBytes) / sizeof(TChar));
        return;
    }
    if (byteCount == 0) {
        Clear();
        return;
    }
    EncodingConversionResult result;
    const ByteBuffer converted = Encoding::Convert(bytes, byteCount, encoding, GetThisTypeEncoding(),
                                                   EncodingConversionOptions(), &result);
    if (usedDefaultChar != nullptr) {
        *usedDefaultChar = result.UsedDefaultChar;
    }
    // The length comes from the conversion result and not from the size of the returned buffer.
    AssignUnits(converted.GetConstData(), static_cast<size_t>(result.BytesUsed) / sizeof(TChar));
}

// Asks for a terminated result, so the bytes can be used as a C string in the target encoding.
template <typename TChar>
ByteBuffer GenericString<TChar>::ConvertTo(const Encoding* encoding, bool* usedDefaultChar) const
{
    EncodingConversionOptions options;
    options.NullTerminated = true;
    EncodingConversionResult result;
    ByteBuffer converted =
        Encoding::Convert(mString, GetByteCount(), GetThisTypeEncoding(), encoding, options, &result);
    if (usedDefaultChar != nullptr) {
        *usedDefaultChar = result.UsedDefaultChar;
    }
    return converted;
}

template <typename TChar>
Encoding* GenericString<TChar>::GetThisTypeEncoding()
{
    return Encoding::GetEncodingFor<TChar>();
}

template <typename TChar>
void GenericString<TChar>::AssignCStr(const char* str, int length, bool* usedDefaultChar)
{
    AssignConverted(str, length, usedDefaultChar);
}

template <typename TChar>
void GenericString<TChar>::AssignCStr(const char* str, bool* usedDefaultChar)
{
    AssignConverted(str, -1, usedDefaultChar);
}

template <typename TChar>
void GenericString<TChar>::AssignCStr(const WChar* str, int length, bool* usedDefaultChar)
{
    AssignConverted(str, length, usedDefaultChar);
}

template <typename TChar>
void GenericString<TChar>::AssignCStr(const WChar* str, bool* usedDefaultChar)
{
    AssignConverted(str, -1, usedDefaultChar);
}

// The third argument selects the converting overload, which takes char text for both string types.
// Null gives an empty string.
template <typename TChar>
GenericString<TChar> GenericString<TChar>::FromCString(const char* str, int length)
{
    GenericString result;
    result.AssignCStr(str, length < 0 ? TextLength(str) : length, nullptr);
    return result;
}

template <typename TChar>
GenericString<TChar> GenericString<TChar>::FromCString(const WChar* str, int length)
{
    GenericString result;
    result.AssignCStr(str, length < 0 ? TextLength(str) : length, nullptr);
    return result;
}

template <typename TChar>
GenericString<char> GenericString<TChar>::ToStringA() const
{
    // Resolved at compile time, as returning *this would not compile for the other type. The same
    // type shares the body, NULs included, while a conversion ends at the first NUL.
    if constexpr (std::is_same_v<TChar, char>) {
        return *this;
    } else {
        GenericString<char> result;
        result.AssignCStr(mString, -1, nullptr);
        return result;
    }
}

template <typename TChar>
GenericString<WChar> GenericString<TChar>::ToStringW() const
{
    if constexpr (std::is_same_v<TChar, WChar>) {
        return *this;
    } else {
        GenericString<WChar> result;
        result.AssignCStr(mString, -1, nullptr);
        return result;
    }
}

// Returns the character by value, so it cannot be used to change a shared body. An index out of
// range asserts, and at() throws as well.
template <typename TChar>
TChar GenericString<TChar>::operator[](int index) const
{
    ZV_ASSERT(0 <= index && index < GetLength());
    return mRef->GetString().at(static_cast<size_t>(index));
}

// Gives write access, so the body is detached first; otherwise the change would show in other
// strings that share it. An empty string has no character 0, and at() throws for it.
template <typename TChar>
TChar* GenericString<TChar>::GetData()
{
    CheckDetachShared();
    return &mRef->GetString().at(0);
}

template <typename TChar>
const GenericString<TChar>& GenericString<TChar>::GetEmpty()
{
    static const GenericString empty;
    return empty;
}

// The line break is CR LF on each platform, picked as a narrow or wide literal by the character
// type.
template <typename TChar>
const GenericString<TChar>& GenericString<TChar>::GetNewLine()
{
    static const GenericString newLine(detail::SelectCharLiteral<TChar>("\r\n", ZV_W("\r\n")));
    return newLine;
}

// Inner NUL characters survive a detach: the whole body is copied.
template <typename TChar>
void GenericString<TChar>::CheckDetachShared()
{
    // Must run before any change in place. A body with one holder is kept, so repeated appends do
    // not copy it each time.
    if (mRef->IsShared()) {
        SetCore(new Core(std::basic_string<TChar>(mRef->GetString())));
    }
}

template <typename TChar>
void GenericString<TChar>::Append(const TChar* str, int length)
{
    if (str != nullptr && length < 0) {
        length = StringTraits::StrLen(str);
    }
    // Returns before the detach, so appending nothing leaves a shared body shared.
    if (str == nullptr || length == 0) {
        return;
    }
    // When str lies in a shared body, that body outlives the detach (its
    // other holders keep it); an unshared body is appended in place, which
    // the standard string allows from its own characters.
    CheckDetachShared();
    mRef->GetString().append(str, static_cast<size_t>(length));
    // The append may have moved the characters to a larger block, which would leave the old
    // pointer dangling.
    mString = mRef->GetText();
}

template <typename TChar>
void GenericString<TChar>::Append(const GenericString& str)
{
    Append(str.c_str(), str.GetLength());
}

template <typename TChar>
void GenericString<TChar>::Append(TChar ch)
{
    Append(&ch, 1);
}

template <typename TChar>
GenericString<TChar>& GenericString<TChar>::operator+=(const GenericString& str)
{
    Append(str);
    return *this;
}

template <typename TChar>
GenericString<TChar>& GenericString<TChar>::operator+=(TChar ch)
{
    Append(ch);
    return *this;
}

template <typename TChar>
GenericString<TChar>& GenericString<TChar>::operator+=(const TChar* str)
{
    Append(str, -1);
    return *this;
}

// Gives a negative, zero or positive result, with case respected. Null is replaced by an empty
// text, so it equals an empty string and sorts before any other.
template <typename TChar>
int GenericString<TChar>::CompareWith(const TChar* str, int length) const
{
    static const TChar kEmpty[1] = {0};
    if (str == nullptr) {
        str = kEmpty;
        length = 0;
    }
    return StringTraits::Compare(mString, GetLength(), str, length, -1, CaseSensitivity::CaseSensitive);
}

template <typename TChar>
bool GenericString<TChar>::operator==(const GenericString& str) const
{
    // Strings sharing a body are equal without looking at the text, and different lengths settle
    // it before any character is compared.
    return mRef == str.mRef || (GetLength() == str.GetLength() && CompareWith(str.mString, str.GetLength()) == 0);
}

template <typename TChar>
bool GenericString<TChar>::operator==(const GenericStringRef<TChar>& ref) const
{
    // Two empty texts are equal without touching the pointer of the reference.
    return ref.GetLength() == GetLength() && (GetLength() == 0 || CompareWith(ref.GetBegin(), ref.GetLength()) == 0);
}

template <typename TChar>
bool GenericString<TChar>::operator==(const TChar* str) const
{
    return CompareWith(str, -1) == 0;
}

template <typename TChar>
bool GenericString<TChar>::operator<(const GenericString& str) const
{
    return CompareWith(str.mString, str.GetLength()) < 0;
}

template <typename TChar>
bool GenericString<TChar>::operator<(const GenericStringRef<TChar>& ref) const
{
    return CompareWith(ref.GetBegin(), ref.GetLength()) < 0;
}

template <typename TChar>
bool GenericString<TChar>::operator<(const TChar* str) const
{
    return CompareWith(str, -1) < 0;
}

template <typename TChar>
bool GenericString<TChar>::operator>(const GenericString& str) const
{
    return CompareWith(str.mString, str.GetLength()) > 0;
}

template <typename TChar>
bool GenericString<TChar>::operator>(const GenericStringRef<TChar>& ref) const
{
    return CompareWith(ref.GetBegin(), ref.GetLength()) > 0;
}

template <typename TChar>
bool GenericString<TChar>::operator>(const TChar* str) const
{
    return CompareWith(str, -1) > 0;
}

// Builds the sum in a new string, so neither operand changes, even when both are the same string.
template <typename TChar>
GenericString<TChar> operator+(const GenericString<TChar>& left, const GenericString<TChar>& right)
{
    GenericString<TChar> result;
    result.Append(left);
    result.Append(right);
    return result;
}

template <typename TChar>
GenericString<TChar> operator+(const GenericString<TChar>& left, const TChar* right)
{
    GenericString<TChar> result;
    result.Append(left);
    result.Append(right, -1);
    return result;
}

// The member templates are defined here and not in the header, so these lines provide the code for
// the two character types. The free operators are not members and need lines of their own.
template class GenericString<char>;
template class GenericString<WChar>;
template GenericString<char> operator+(const GenericString<char>&, const GenericString<char>&);
template GenericString<WChar> operator+(const GenericString<WChar>&, const GenericString<WChar>&);
template GenericString<char> operator+(const GenericString<char>&, const char*);
template GenericString<WChar> operator+(const GenericString<WChar>&, const WChar*);

}  // namespace zv
