#pragma once

#include <cstdint>

// The high-resolution monotonic counter behind the stopwatch and the
// nanosecond clock.
namespace zv::detail {

// Counts per second; 0 when the system has no such counter.
int64_t ReadCounterFrequency();
int64_t ReadCounter();
// Milliseconds of a monotonic clock that does not wrap.
uint64_t ReadMonotonicMilliseconds();

}  // namespace zv::detail
