/*
 * Reads environment variables, the machine's byte order and monotonic clocks. The throwing
 * variable look-up is built on the Try form, and the nanosecond clock on ElapsedTimer's
 * conversion.
 */
#include "Base/Environment.h"

#include "Base/ElapsedTimer.h"
#include "Base/Exception.h"
#include "Base/PerformanceCounter.h"

#include <cstdlib>

namespace zv {

GenericString<char> Environment::GetEnvironmentVariable(const GenericString<char>& name)
{
    GenericString<char> value;
    if (!TryGetEnvironmentVariable(name, &value)) {
        ZV_THROW(KeyNotFoundException());
    }
    return value;
}

bool Environment::TryGetEnvironmentVariable(const GenericString<char>& name, GenericString<char>* value)
{
    const char* text = std::getenv(name.c_str());
    if (text == nullptr) {
        return false;
    }
    // A null value asks only whether the variable exists; one set to empty text still counts as
    // found.
    if (value != nullptr) {
        *value = text;
    }
    return true;
}

bool Environment::IsLittleEndian()
{
    const uint16_t one = 1;
    // On a little-endian machine the value 1 is stored as bytes 01 00, so the first byte is 1.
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
    // Read once and kept; 25,000,000 counts at 10,000,000 per second give 2,500,000,000.
    static const int64_t frequency = detail::ReadCounterFrequency();
    if (frequency == 0) {
        return 0;
    }
    return static_cast<uint64_t>(ElapsedTimer::CountsToNanoseconds(detail::ReadCounter(), frequency));
}

}  // namespace zv
