/*
 * Asks Windows for the process's peak working set, giving 0 when the query fails; the reset does
 * nothing.
 */
#include "PeakMemory.h"

#define PSAPI_VERSION 2
#include <windows.h>
#include <psapi.h>

namespace capitest {

uint64_t PeakMemory()
{
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof(counters);
    return GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof(counters)) ? counters.PeakWorkingSetSize : 0;
}

void ResetPeakMemory() {}

}  // namespace capitest
