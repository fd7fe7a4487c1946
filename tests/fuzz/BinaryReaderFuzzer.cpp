/*
 * Passes each libFuzzer input unchanged to the binary reader's entry point.
 */
#include "StreamFuzzEntryPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zv::fuzz::stream::FuzzBinaryReader(data, size);
    return 0;
}
