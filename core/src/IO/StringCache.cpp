#include "IO/StringCache.h"

#include <cstring>

namespace zv::detail {

const String* StringCache::Fill(int index, const char* text, int length)
{
    // Reset first: a failed copy leaves the slot empty, not mislabelled.
    mLengths[index] = 0;
    Assign(mSlots[index], text, length);
    std::memcpy(mTexts[index], text, static_cast<size_t>(length));
    mLengths[index] = length;
    return &mSlots[index];
}

void StringCache::Assign(String& target, const char* text, int length)
{
    // A body of its own takes a text of another length too while its storage
    // holds it: the storage, which the string points at, stays where it is.
    if (length > 0 && !target.GetCore()->IsShared() &&
        target.GetCore()->GetString().capacity() >= static_cast<size_t>(length)) {
        target.GetCore()->GetString().assign(text, static_cast<size_t>(length));
    } else {
        target.AssignCStr(text, length);
    }
}

}  // namespace zv::detail
