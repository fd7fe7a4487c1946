#pragma once

#include "IO/PathName.h"
#include "Text/GenericString.h"
#include "Text/StringRef.h"

#include <cstdint>

namespace zv {

// The key of an object in the object cache: a number, a string or a path.
// Keys of different kinds never compare equal; numbers order before
// strings, strings before paths. A path key holds the path's canonical
// form, made once when the key is built, so comparing two path keys is a
// plain case-insensitive comparison of their texts.
class CacheKey
{
public:
    enum Kind : int32_t
    {
        KindNull = 0,
        KindNumber = 1,
        KindString = 2,
        KindPath = 3,
    };

    static const CacheKey Null;

    CacheKey() = default;
    explicit CacheKey(uint64_t number);
    explicit CacheKey(const char* text);
    explicit CacheKey(const GenericString<char>& text);
    explicit CacheKey(const GenericStringRef<char>& text);
    // zv::OutOfRangeException when the canonical form does not fit a path.
    explicit CacheKey(const PathName& path);

    bool IsNull() const { return mKind == KindNull; }
    Kind GetKind() const { return mKind; }
    uint64_t GetNumber() const { return mNumber; }
    const GenericString<char>& GetString() const { return mString; }
    const PathName& GetPath() const { return mPath; }

    bool operator==(const CacheKey& other) const;
    bool operator!=(const CacheKey& other) const { return !(*this == other); }
    bool operator<(const CacheKey& other) const;

private:
    Kind mKind = KindNull;
    uint64_t mNumber = 0;
    GenericString<char> mString;
    PathName mPath;
};

}  // namespace zv
