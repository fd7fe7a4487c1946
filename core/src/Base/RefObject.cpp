/*
 * Drops a reference, deletes the object once none is left, and returns the count from a local
 * because the members may be gone.
 */
#include "Base/RefObject.h"

namespace zv {

int32_t RefObject::Release()
{
    const int32_t count = mReferenceCount.Decrement();
    if (count < 1) {
        delete this;
    }
    return count;
}

}  // namespace zv
