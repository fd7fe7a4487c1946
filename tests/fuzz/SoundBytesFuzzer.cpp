#include "SoundFuzzEntryPoints.h"

// One audio manager for the whole process, as the engine keeps one.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static zv::fuzz::SoundFuzzEnvironment* environment = new zv::fuzz::SoundFuzzEnvironment();
    zv::fuzz::FuzzSoundBytes(*environment, data, size);
    return 0;
}
