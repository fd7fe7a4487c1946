#include "Base/Environment.h"

#include "Base/ElapsedTimer.h"
#include "Base/PerformanceCounter.h"

namespace zv {

bool Environment::IsLittleEndian()
{
    const uint16_t one = 1;
    return *reinterpret_cast<const uint8_t*>(&one) == 1;
}

ByteOrder Environment::GetByteOrder()
{
    return IsLittleEndian() ? ByteOrder::LittleEndian : ByteOrder::BigEndian;
}

uint64_t Environment::GetTickCount()
{
    return detail::ReadMonotonicMilliseconds();
}

uint64_t Environment::GetTickCountNS()
{
    static const int64_t frequency = detail::ReadCounterFrequency();
    if (frequency == 0) {
        return 0;
    }
    return static_cast<uint64_t>(ElapsedTimer::CountsToNanoseconds(detail::ReadCounter(), frequency));
}

}  // namespace zv
