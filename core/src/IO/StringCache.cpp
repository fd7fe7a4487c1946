#include "IO/StringCache.h"

#include <cstring>

namespace zv::detail {

const String* StringCache::Find(const char* text, int length)
{
    if (length > MaxLength) {
        return nullptr;
    }
    if (length == 0) {
        return &String::GetEmpty();
    }
    // A few characters tell short texts apart well enough; shifts and
    // exclusive ors keep the slot's address a short step from the text.
    const unsigned first = static_cast<unsigned char>(text[0]);
    const unsigned middle = static_cast<unsigned char>(text[length / 2]);
    const unsigned last = static_cast<unsigned char>(text[length - 1]);
    unsigned hash = static_cast<unsigned>(length) ^ (first << 1) ^ (middle << 3) ^ (last << 5);
    hash ^= hash >> 6;
    const int index = static_cast<int>(hash % SlotCount);
    String& slot = mSlots[index];
    const char* kept = mTexts[index];
    bool same = mLengths[index] == length;
    for (int i = 0; same && i < length; ++i) {
        if (kept[i] != text[i]) {
            same = false;
        }
    }
    if (!same) {
        // Reset first: a failed copy leaves the slot empty, not mislabelled.
        mLengths[index] = 0;
        Assign(slot, text, length);
        std::memcpy(mTexts[index], text, static_cast<size_t>(length));
        mLengths[index] = length;
    }
    return &slot;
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
