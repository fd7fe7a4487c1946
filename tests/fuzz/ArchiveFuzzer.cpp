#include "ArchiveFuzzEntryPoints.h"

#include <filesystem>
#include <random>
#include <string>

// Each fuzzing process writes its inputs to a scratch file of its own.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string scratch =
        (std::filesystem::temp_directory_path() / ("zv-archive-fuzz-" + std::to_string(std::random_device{}()) + ".zva")).string();
    zv::fuzz::FuzzArchive(scratch.c_str(), data, size);
    return 0;
}
