/*
 * Reads the high-resolution counter, its ticks per second and the milliseconds since system start;
 * a zero frequency means failure, so test it before dividing.
 */
#include "Base/PerformanceCounter.h"

#include <windows.h>

namespace zv::detail {

int64_t ReadCounterFrequency()
{
    LARGE_INTEGER frequency;
    if (!::QueryPerformanceFrequency(&frequency)) {
        return 0;
    }
    return frequency.QuadPart;
}

int64_t ReadCounter()
{
    LARGE_INTEGER counter;
    if (!::QueryPerformanceCounter(&counter)) {
        return 0;
    }
    return counter.QuadPart;
}

uint64_t ReadMonotonicMilliseconds()
{
    return ::GetTickCount64();
}

}  // namespace zv::detail
