#include ":FuzzStreamReader:StreamFuzzEntryPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zv::fuzz::stream(data, size);
    return 0;
}
