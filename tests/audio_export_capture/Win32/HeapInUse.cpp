#include "HeapInUse.h"

#include <malloc.h>
#include <windows.h>

namespace capiaudiotest {

size_t HeapInUse()
{
    // The C runtime's heap, locked: the engine's threads allocate while it
    // is walked.
    const auto heap = reinterpret_cast<HANDLE>(_get_heap_handle());
    size_t used = 0;
    if (!HeapLock(heap)) {
        return used;
    }
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry)) {
        if ((entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) != 0) {
            used += entry.cbData;
        }
    }
    HeapUnlock(heap);
    return used;
}

}  // namespace capiaudiotest
