#include "ArchiveFuzzEntryPoints.h"

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>

// Each fuzzing process writes its inputs to a scratch file of its own, and
// removes it after each input, so that no run leaves packages behind.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string scratch =
        (std::filesystem::temp_directory_path() / ("zv-archive-fuzz-" + std::to_string(std::random_device{}()) + ".zva")).string();
    zv::fuzz::FuzzArchive(scratch.c_str(), data, size);
    std::remove(scratch.c_str());
    return 0;
}
