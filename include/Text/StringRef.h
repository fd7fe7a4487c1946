#pragma once

#include "Text/GenericString.h"
#include "Text/StringTraits.h"

namespace zv {

// A non-owning view of a run of characters, not necessarily terminated.
// A view made from a whole string value remembers that string's body, so
// that a string built back from it shares the body; the view itself counts
// nothing, and the text must outlive it.
template <typename TChar>
class GenericStringRef
{
public:
    using Core = detail::GenericStringCore<TChar>;

    GenericStringRef() = default;
    GenericStringRef(const TChar* str) : mStr(str), mLen(str != nullptr ? StringTraits::StrLen(str) : 0) {}
    GenericStringRef(const TChar* str, int length) : mStr(str), mLen(length) {}
    // The null view unless both are set and end >= begin.
    GenericStringRef(const TChar* begin, const TChar* end)
    {
        if (begin != nullptr && end != nullptr && end >= begin) {
            mStr = begin;
            mLen = static_cast<int>(end - begin);
        }
    }
    GenericStringRef(const GenericString<TChar>& str)
        : mStr(str.c_str()), mLen(str.GetLength()), mCore(str.GetCore())
    {
    }
    // The path's text; a string built back from the view copies it.
    GenericStringRef(const GenericPathName<TChar>& path);

    // Points the view at other text. A remembered body no longer matches
    // that text and is forgotten, so no string can share it by mistake.
    void Reset(const TChar* str, int pos, int length)
    {
        mStr = str;
        mPos = pos;
        mLen = length;
        mCore = nullptr;
    }

    const TChar* GetBegin() const { return mStr != nullptr ? mStr + mPos : nullptr; }
    const TChar* GetEnd() const { return GetBegin() != nullptr ? GetBegin() + mLen : nullptr; }
    int GetLength() const { return mLen; }
    bool IsEmpty() const { return mLen <= 0; }
    bool IsNullOrEmpty() const { return mStr == nullptr || mLen <= 0; }
    // The index is trusted, not checked.
    TChar operator[](int index) const { return GetBegin()[index]; }
    Core* GetCore() const { return mCore; }

    // Compares the viewed characters with the terminated text str over
    // count characters (-1: the whole texts).
    int Compare(const TChar* str, int count, CaseSensitivity cs) const;

    // From start (negative: 0) to the end of the view, at most count
    // characters when count is not negative.
    GenericString<TChar> Mid(int start, int count) const;
    // Copies the viewed characters and a terminator; a buffer without room
    // for both throws zv::OutOfRangeException and stays untouched.
    int CopyTo(TChar* buffer, int bufferSize) const;

    bool operator==(const GenericStringRef& other) const;
    bool operator!=(const GenericStringRef& other) const { return !(*this == other); }

private:
    const TChar* mStr = nullptr;
    int mPos = 0;
    int mLen = 0;
    Core* mCore = nullptr;
};

using StringRef = GenericStringRef<char>;

extern template class GenericStringRef<char>;
extern template class GenericStringRef<WChar>;

}  // namespace zv
