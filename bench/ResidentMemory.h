#pragma once

// The process's resident memory, for benchmarks that compare memory with
// their peer's.
#include <cstdlib>
#include <fstream>
#include <string>

namespace bench {

// VmRSS in kilobytes; 0 where the kernel does not report it.
inline long ResidentKb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            return std::strtol(line.c_str() + 6, nullptr, 10);
        }
    }
    return 0;
}

}  // namespace bench
