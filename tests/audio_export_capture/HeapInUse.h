#pragma once

#include <cstddef>

namespace capiaudiotest {

// Bytes the process's C heap holds for live allocations, the library's
// included: on Windows the C runtime's heap that the DLL shares, on Linux
// the allocator's (the sanitizer's when it runs), without what it keeps of
// freed blocks.
size_t HeapInUse();

}  // namespace capiaudiotest
