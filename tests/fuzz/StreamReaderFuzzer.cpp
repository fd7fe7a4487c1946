/*
 * Hands each libFuzzer input to the text reader checks; a failed Check traps.
 */
#include "StreamFuzzEntryPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zv::fuzz::stream::FuzzStreamReader(data, size);
    return 0;
}
