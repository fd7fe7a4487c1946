/*
 * Fetches a font's bytes at the first valid request and answers later ones, failures included,
 * from that result; the returned pointer belongs to the object.
 */
#include "SystemFont.h"

namespace zv::detail {

const uint8_t* SystemFont::GetData(FT_Library library, size_t* size, int* faceIndex)
{
    if (size == nullptr || faceIndex == nullptr) {
        return nullptr;
    }
    if (!mFetched) {
        mFetched = true;
        mAvailable = Fetch(library) && !mData.empty();
    }
    if (!mAvailable) {
        return nullptr;
    }
    *size = mData.size();
    *faceIndex = mFaceIndex;
    return mData.data();
}

}  // namespace zv::detail
