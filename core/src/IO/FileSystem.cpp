#include "IO/FileSystem.h"

namespace zv {

int64_t FileSystem::CalculateSeekPoint(int64_t current, int64_t length, int64_t offset, SeekOrigin origin)
{
    int64_t base = 0;
    if (origin == SeekOrigin::Current) {
        base = current;
    } else if (origin == SeekOrigin::End) {
        base = length;
    }
    // Clamp before adding, so that an extreme offset cannot overflow.
    if (offset <= -base) {
        return 0;
    }
    if (offset >= length - base) {
        return length;
    }
    return base + offset;
}

}  // namespace zv
