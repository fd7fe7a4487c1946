#pragma once

#include "Base/Common.h"
#include "IO/ByteOrder.h"
#include "IO/SpecialFolder.h"
#include "Text/GenericString.h"

#include <cstdint>

// windows.h maps GetEnvironmentVariable to its A/W forms by macro; the
// aliases below keep the call working in files that include it later.
#undef GetEnvironmentVariable

namespace zv {

// The core's questions to the operating system: the machine's byte order,
// clocks, the line terminator and the special folders.
class Environment
{
public:
    static constexpr int MaxPathLength = 260;

    // zv::KeyNotFoundException when the variable is not set.
    static GenericString<char> GetEnvironmentVariable(const GenericString<char>& name);
    // False, leaving value unchanged, when the variable is not set.
    static bool TryGetEnvironmentVariable(const GenericString<char>& name, GenericString<char>* value = nullptr);
    static GenericString<char> GetEnvironmentVariableA(const GenericString<char>& name)
    {
        return GetEnvironmentVariable(name);
    }
    static GenericString<char> GetEnvironmentVariableW(const GenericString<char>& name)
    {
        return GetEnvironmentVariable(name);
    }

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
