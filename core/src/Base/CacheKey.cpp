/*
 * Implements a key that holds nothing, a number, a string or a path, with the equality and
 * ordering that map look-ups need. The kind is compared first and selects the one member that
 * counts, so a number never equals a string that spells it.
 */
#include "Base/CacheKey.h"

#include "Base/Assert.h"
#include "IO/PathTraits.h"

namespace zv {

const CacheKey CacheKey::Null;

CacheKey::CacheKey(uint64_t number) : mKind(KindNumber), mNumber(number) {}

CacheKey::CacheKey(const char* text) : mKind(KindString), mString(text) {}

CacheKey::CacheKey(const GenericString<char>& text) : mKind(KindString), mString(text) {}

CacheKey::CacheKey(const GenericStringRef<char>& text) : mKind(KindString), mString(text) {}

// The path is made canonical once here, because both comparisons use CompareCanonical on the
// stored form.
CacheKey::CacheKey(const PathName& path) : mKind(KindPath), mPath(path.CanonicalizePath()) {}

bool CacheKey::operator==(const CacheKey& other) const
{
    if (mKind != other.mKind) {
        return false;
    }
    switch (mKind) {
    case KindNull:
        return true;
    case KindNumber:
        return mNumber == other.mNumber;
    case KindString:
        return mString == other.mString;
    case KindPath:
        return PathTraits::CompareCanonical(mPath.c_str(), other.mPath.c_str()) == 0;
    }
    ZV_ASSERT(0);
    return false;
}

bool CacheKey::operator<(const CacheKey& other) const
{
    // Different kinds sort by their enum value, which keeps the order consistent across mixed
    // keys. Two null keys are equal, so neither is less.
    if (mKind != other.mKind) {
        return mKind < other.mKind;
    }
    switch (mKind) {
    case KindNull:
        return false;
    case KindNumber:
        return mNumber < other.mNumber;
    case KindString:
        return mString < other.mString;
    case KindPath:
        return PathTraits::CompareCanonical(mPath.c_str(), other.mPath.c_str()) < 0;
    }
    ZV_ASSERT(0);
    return false;
}

}  // namespace zv
