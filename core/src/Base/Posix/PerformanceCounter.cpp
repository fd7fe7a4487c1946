/*
 * Reads the monotonic clock, which changes to the wall clock do not move, as nanosecond ticks
 * matching a fixed frequency of 1000000000 per second, or as whole milliseconds rounded down.
 */
#include "Base/PerformanceCounter.h"

#include <time.h>

namespace zv::detail {

int64_t ReadCounterFrequency()
{
    return 1000000000;
}

int64_t ReadCounter()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<int64_t>(now.tv_sec) * 1000000000 + now.tv_nsec;
}

uint64_t ReadMonotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000 + static_cast<uint64_t>(now.tv_nsec) / 1000000;
}

}  // namespace zv::detail
