#include "HeapInUse.h"

#include <malloc.h>

namespace capiaudiotest {

size_t HeapInUse()
{
    _HEAPINFO entry{};
    entry._pentry = nullptr;
    size_t used = 0;
    while (_heapwalk(&entry) == _HEAPOK) {
        if (entry._useflag == _USEDENTRY) {
            used += entry._size;
        }
    }
    return used;
}

}  // namespace capiaudiotest
