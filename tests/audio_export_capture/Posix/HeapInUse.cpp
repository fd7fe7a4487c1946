#include "HeapInUse.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count; its header does not come with every compiler.
extern "C" size_t __sanitizer_get_current_allocated_bytes(void);
#else
#include <malloc.h>
#endif

namespace capiaudiotest {

size_t HeapInUse()
{
#if defined(__SANITIZE_ADDRESS__)
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

}  // namespace capiaudiotest
