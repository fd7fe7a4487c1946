#include "MMEEffectFuzzEntryPoints.h"

// One scene over the recording device for the whole process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static zv::fuzz::MMEEffectEnvironment* environment = new zv::fuzz::MMEEffectEnvironment();
    zv::fuzz::FuzzMMEEffect(*environment, data, size);
    return 0;
}
