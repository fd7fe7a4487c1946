#pragma once

#include "Base/Common.h"
#include "IO/ByteOrder.h"
#include "IO/SpecialFolder.h"

#include <cstdint>

namespace zv {

// The core's questions to the operating system: the machine's byte order,
// clocks, the line terminator and the special folders.
class Environment
{
public:
    static constexpr int MaxPathLength = 260;

    static bool IsLittleEndian();
    static ByteOrder GetByteOrder();

    // Milliseconds of the system's monotonic clock, 64 bits wide so that it
    // never wraps while a process runs.
    static uint64_t GetTickCount();
    // The performance counter in nanoseconds; 0 without such a counter.
    static uint64_t GetTickCountNS();

    // "\r\n" on every target.
    template<typename TChar>
    static const TChar* GetNewLine();

    // Writes the folder's path into a buffer of MaxPathLength characters:
    // the application-data folder as the system names it, the temporary
    // folder with its trailing separator. A null buffer is left alone,
    // other folder values write nothing.
    static void GetSpecialFolderPath(SpecialFolder folder, char* buffer);
    static void GetSpecialFolderPath(SpecialFolder folder, WChar* buffer);
};

template<>
inline const char* Environment::GetNewLine<char>()
{
    return "\r\n";
}

template<>
inline const WChar* Environment::GetNewLine<WChar>()
{
    return ZV_W("\r\n");
}

}  // namespace zv
