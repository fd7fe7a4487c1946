#pragma once

#include <cstdint>

namespace zv {

// Stopwatch over the high-resolution performance counter. One timer
// belongs to one thread.
class ElapsedTimer
{
public:
    ElapsedTimer() = default;

    void Start();
    // Both answer 0 before Start.
    int64_t GetElapsedTime() const;
    int64_t GetElapsedTimeNS() const;

    // counts of a counter running at frequency per second, in nanoseconds,
    // without overflow of the intermediate product; 0 for frequency 0.
    static int64_t CountsToNanoseconds(int64_t counts, int64_t frequency);

private:
    int64_t mFrequency = 0;
    int64_t mStart = 0;
};

}  // namespace zv
