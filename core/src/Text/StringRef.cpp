/*
 * Supplies the methods of a string view, a pointer with a length, for narrow and wide text.
 * Comparisons pass the length on to StringTraits, so the viewed text needs no terminator, while
 * Mid and CopyTo produce copies.
 */
#include "Text/StringRef.h"

#include "Base/Exception.h"
#include "IO/PathName.h"

#include <cstring>

namespace zv {

// Points into the path's own text, so the path must outlive the view and stay unchanged.
template <typename TChar>
GenericStringRef<TChar>::GenericStringRef(const GenericPathName<TChar>& path)
    : mStr(path.c_str()), mLen(path.GetLength())
{
}

template <typename TChar>
int GenericStringRef<TChar>::Compare(const TChar* str, int count, CaseSensitivity cs) const
{
    return StringTraits::Compare(GetBegin(), mLen, str, -1, count, cs);
}

template <typename TChar>
GenericString<TChar> GenericStringRef<TChar>::Mid(int start, int count) const
{
    if (start < 0) {
        start = 0;
    }
    if (mStr == nullptr || start >= mLen) {
        return GenericString<TChar>();
    }
    const int rest = mLen - start;
    if (count < 0 || count > rest) {
        count = rest;
    }
    return GenericString<TChar>(GetBegin() + start, count);
}

template <typename TChar>
int GenericStringRef<TChar>::CopyTo(TChar* buffer, int bufferSize) const
{
    // The terminator needs a place as well: 5 characters require a bufferSize of 6.
    if (mLen >= bufferSize) {
        ZV_THROW(OutOfRangeException());
    }
    if (buffer == nullptr) {
        ZV_THROW(ArgumentException());
    }
    if (mLen > 0) {
        std::memcpy(buffer, GetBegin(), static_cast<size_t>(mLen) * sizeof(TChar));
    }
    buffer[mLen] = 0;
    return mLen;
}

template <typename TChar>
bool GenericStringRef<TChar>::operator==(const GenericStringRef& other) const
{
    if (mLen != other.mLen) {
        return false;
    }
    // Two empty views are equal without a look at their pointers, so null and empty text match.
    return mLen <= 0 ||
           StringTraits::Compare(GetBegin(), mLen, other.GetBegin(), other.mLen, -1, CaseSensitivity::CaseSensitive) ==
               0;
}

template class GenericStringRef<char>;
template class GenericStringRef<WChar>;

}  // namespace zv
