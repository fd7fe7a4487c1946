#include "PeakMemory.h"

#include <fstream>
#include <string>

namespace capitest {

uint64_t PeakMemory()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0) {
            return std::stoull(line.substr(6)) * 1024;
        }
    }
    return 0;
}

void ResetPeakMemory()
{
    // 5 resets the high-water mark of the resident size.
    std::ofstream("/proc/self/clear_refs") << "5";
}

}  // namespace capitest
