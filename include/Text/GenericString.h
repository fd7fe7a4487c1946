#pragma once

#include "Base/ByteBuffer.h"
#include "Base/Common.h"
#include "Text/GenericStringCore.h"
#include "Text/StringTraits.h"

#include <string>

namespace zv {

class Encoding;

template <typename TChar>
class GenericStringRef;
template <typename TChar>
class GenericPathName;

// The engine's string value: a handle onto a shared, reference-counted body.
// Copies share the body; the first write through a handle whose body is
// shared copies it first. Narrow strings hold text in the system code page,
// wide strings UTF-16. Lengths and positions count characters of the
// string's own type.
template <typename TChar>
class GenericString
{
public:
    using CharType = TChar;
    using Core = detail::GenericStringCore<TChar>;

    GenericString();
    GenericString(const GenericString& str);
    // Shares the body of the path's text.
    GenericString(const GenericPathName<TChar>& path);
    // Shares the viewed string's body when the view covers a whole string.
    GenericString(const GenericStringRef<TChar>& ref);
    // The first length characters of str (negative: up to its terminator);
    // more than str holds throws zv::OutOfRangeException.
    GenericString(const GenericString& str, int length);
    // length characters from begin (negative: the rest); a range outside
    // str throws zv::OutOfRangeException.
    GenericString(const GenericString& str, int begin, int length);
    explicit GenericString(TChar ch);
    GenericString(int count, TChar ch);
    // Up to the terminator; null gives the empty string.
    GenericString(const TChar* str);
    GenericString(const TChar* str, int length);
    GenericString(const TChar* str, int begin, int length);
    ~GenericString();

    GenericString& operator=(const GenericString& str);
    GenericString& operator=(const GenericPathName<TChar>& path);
    // Copies the viewed characters; never shares.
    GenericString& operator=(const GenericStringRef<TChar>& ref);
    // Copies up to the first NUL.
    GenericString& operator=(const std::basic_string<TChar>& str);
    GenericString& operator=(const TChar* str);

    void Attach(Core* core);
    void Clear();

    // Copies exactly length characters (negative: up to the terminator) into
    // a new body. str may point into this string's own body.
    void AssignCStr(const TChar* str, int length);
    void AssignCStr(int count, TChar ch);
    // Conversion forms: narrow text is read in the system code page, wide
    // text as UTF-16; text of the string's own type is copied. At most
    // length characters (negative: unbounded) are read, and never past a
    // terminator. usedDefaultChar, when given, tells whether a character had
    // no equivalent and was replaced by the default character.
    void AssignCStr(const char* str, int length, bool* usedDefaultChar);
    void AssignCStr(const char* str, bool* usedDefaultChar);
    void AssignCStr(const WChar* str, int length, bool* usedDefaultChar);
    void AssignCStr(const WChar* str, bool* usedDefaultChar);

    // Replaces the text by byteCount bytes of text in encoding. The
    // string's own encoding (recognised by identity) is copied without
    // conversion, and only there may byteCount be negative (up to the
    // terminator). A null encoding throws zv::ArgumentException.
    void ConvertFrom(const void* bytes, int byteCount, const Encoding* encoding, bool* usedDefaultChar);
    // The text in encoding, followed by one terminator of it, which the
    // size includes.
    ByteBuffer ConvertTo(const Encoding* encoding, bool* usedDefaultChar) const;
    // The system code page for narrow strings, UTF-16 for wide ones.
    static Encoding* GetThisTypeEncoding();

    static GenericString FromCString(const char* str, int length);
    static GenericString FromCString(const WChar* str, int length);
    GenericString<char> ToStringA() const;
    GenericString<WChar> ToStringW() const;

    const TChar* c_str() const { return mString; }
    int GetLength() const { return mRef->GetLength(); }
    int GetByteCount() const { return GetLength() * static_cast<int>(sizeof(TChar)); }
    bool IsEmpty() const { return GetLength() == 0; }
    // Read-only; never detaches.
    TChar operator[](int index) const;
    // Detaches and returns the writable text; the string must not be empty.
    TChar* GetData();
    Core* GetCore() const { return mRef; }

    static const GenericString& GetEmpty();
    static const GenericString& GetNewLine();

    // A null text or a length of 0 appends nothing and does not detach.
    void Append(const TChar* str, int length);
    void Append(const GenericString& str);
    void Append(TChar ch);
    GenericString& operator+=(const GenericString& str);
    GenericString& operator+=(TChar ch);
    GenericString& operator+=(const TChar* str);

    // Case-sensitive; a null text pointer counts as the empty text.
    bool operator==(const GenericString& str) const;
    bool operator==(const GenericStringRef<TChar>& ref) const;
    bool operator==(const TChar* str) const;
    bool operator!=(const GenericString& str) const { return !(*this == str); }
    bool operator!=(const GenericStringRef<TChar>& ref) const { return !(*this == ref); }
    bool operator!=(const TChar* str) const { return !(*this == str); }
    // The first differing character decides (signed for narrow text,
    // unsigned 16-bit for wide text); a prefix orders first.
    bool operator<(const GenericString& str) const;
    bool operator<(const GenericStringRef<TChar>& ref) const;
    bool operator<(const TChar* str) const;
    bool operator>(const GenericString& str) const;
    bool operator>(const GenericStringRef<TChar>& ref) const;
    bool operator>(const TChar* str) const;
    bool operator<=(const GenericString& str) const { return !(*this > str); }
    bool operator<=(const GenericStringRef<TChar>& ref) const { return !(*this > ref); }
    bool operator<=(const TChar* str) const { return !(*this > str); }
    bool operator>=(const GenericString& str) const { return !(*this < str); }
    bool operator>=(const GenericStringRef<TChar>& ref) const { return !(*this < ref); }
    bool operator>=(const TChar* str) const { return !(*this < str); }

    // Members that read the string and answer a number, a flag, a new
    // string or a string array; none of them changes the string or its
    // shared body. Positions are character indices; searches answer -1
    // when nothing is found.

    // The range comparison of the texts up to their terminators over count
    // characters (-1: the whole texts); a null str orders first.
    int Compare(const TChar* str, int count = -1, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    bool StartsWith(const TChar* str, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    // An empty str gives true.
    bool EndsWith(const TChar* str, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    bool EndsWith(TChar ch, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    bool Contains(TChar ch, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    // A null str throws zv::ArgumentException.
    bool Contains(const TChar* str, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;

    // A view of a null text throws zv::ArgumentException.
    int IndexOf(const GenericStringRef<TChar>& str, int startIndex = 0,
                CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    int IndexOf(TChar ch, int startIndex = 0, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    // Backwards from startIndex (-1: the last character) over count characters
    // (-1: back to the start).
    int LastIndexOf(const TChar* str, int startIndex = -1, int count = -1,
                    CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    int LastIndexOf(TChar ch, int startIndex = -1, int count = -1,
                    CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;

    // Clamped pieces: a count beyond the text gives the whole text.
    GenericString Left(int count) const;
    GenericString Right(int count) const;
    // A negative count means the rest.
    GenericString Mid(int start, int count = -1) const;
    // Not clamped: a range outside the string throws zv::OutOfRangeException.
    GenericString SubString(int startIndex, int length = -1) const;
    GenericString Trim() const;
    GenericString Remove(TChar ch, CaseSensitivity cs = CaseSensitivity::CaseSensitive) const;
    // Every occurrence of from, searched again only after the inserted text; an
    // empty from throws zv::ArgumentException.
    GenericString Replace(const GenericStringRef<TChar>& from, const GenericStringRef<TChar>& to) const;
    GenericStringArray<TChar> Split(const TChar* delimiter, StringSplitOptions options = StringSplitOptions::None) const;

    // Base 0 detects 0x (16) and a leading 0 (8); else 2, 8, 10 or 16. The text
    // is trimmed first. An unsupported base throws zv::ArgumentException, text
    // that is no number zv::InvalidFormatException, a value out of range
    // zv::OverflowException.
    int8_t ToInt8(int base = 0) const;
    int16_t ToInt16(int base = 0) const;
    int32_t ToInt32(int base = 0) const;
    int64_t ToInt64(int base = 0) const;
    uint8_t ToUInt8(int base = 0) const;
    uint16_t ToUInt16(int base = 0) const;
    uint32_t ToUInt32(int base = 0) const;
    uint64_t ToUInt64(int base = 0) const;
    // False on every error, leaving *outValue untouched; outValue may be null.
    bool TryToInt8(int8_t* outValue, int base = 0) const;
    bool TryToInt16(int16_t* outValue, int base = 0) const;
    bool TryToInt32(int32_t* outValue, int base = 0) const;
    bool TryToInt64(int64_t* outValue, int base = 0) const;
    bool TryToUInt8(uint8_t* outValue, int base = 0) const;
    bool TryToUInt16(uint16_t* outValue, int base = 0) const;
    bool TryToUInt32(uint32_t* outValue, int base = 0) const;
    bool TryToUInt64(uint64_t* outValue, int base = 0) const;

    // printf-style formatting in the "C" locale.
    static GenericString SPrintf(const TChar* format, ...);
    static GenericString SPrintf(GenericString format, ...);
    // Composite formatting of {index[,width][:format]} items in the "C"
    // locale (narrow strings); a malformed format throws
    // zv::InvalidFormatException.
    template <typename... TArgs>
    static GenericString Format(const GenericStringRef<TChar>& format, const TArgs&... args);

private:
    // Replaces the body, releasing the old one only after the new one is
    // in place, so that the source of a copy may live in the old body.
    void SetCore(Core* core);
    void CheckDetachShared();
    // Reads text of either character type in that type's own encoding.
    template <typename TOther>
    void AssignConverted(const TOther* str, int length, bool* usedDefaultChar);
    // The common copy step: a new body of count characters from units,
    // which need not be aligned.
    void AssignUnits(const void* units, size_t count);
    int CompareWith(const TChar* str, int length) const;

    const TChar* mString;
    Core* mRef;
};

template <typename TChar>
GenericString<TChar> operator+(const GenericString<TChar>& left, const GenericString<TChar>& right);
template <typename TChar>
GenericString<TChar> operator+(const GenericString<TChar>& left, const TChar* right);

using String = GenericString<char>;
using StringA = GenericString<char>;
using StringW = GenericString<WChar>;

extern template class GenericString<char>;
extern template class GenericString<WChar>;
extern template GenericString<char> operator+(const GenericString<char>&, const GenericString<char>&);
extern template GenericString<WChar> operator+(const GenericString<WChar>&, const GenericString<WChar>&);
extern template GenericString<char> operator+(const GenericString<char>&, const char*);
extern template GenericString<WChar> operator+(const GenericString<WChar>&, const WChar*);

}  // namespace zv

#include "Text/GenericStringFormat.h"
