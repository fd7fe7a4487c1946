#include "Base/ElapsedTimer.h"

#include "Base/PerformanceCounter.h"

namespace zv {

void ElapsedTimer::Start()
{
    mFrequency = detail::ReadCounterFrequency();
    mStart = detail::ReadCounter();
}

int64_t ElapsedTimer::GetElapsedTime() const
{
    if (mFrequency == 0) {
        return 0;
    }
    // Split like the nanosecond form: a 1 GHz counter would overflow the
    // plain product after about a hundred days.
    const int64_t counts = detail::ReadCounter() - mStart;
    return counts / mFrequency * 1000 + counts % mFrequency * 1000 / mFrequency;
}

int64_t ElapsedTimer::GetElapsedTimeNS() const
{
    return CountsToNanoseconds(detail::ReadCounter() - mStart, mFrequency);
}

int64_t ElapsedTimer::CountsToNanoseconds(int64_t counts, int64_t frequency)
{
    if (frequency == 0) {
        return 0;
    }
    // Whole seconds and the counts left over are converted apart, so that
    // the product cannot overflow.
    const int64_t seconds = counts / frequency;
    const int64_t rest = counts % frequency;
    return seconds * 1000000000 + rest * 1000000000 / frequency;
}

}  // namespace zv
