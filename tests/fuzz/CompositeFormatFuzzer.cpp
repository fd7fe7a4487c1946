/*
 * Passes each libFuzzer input unchanged to the composite format entry point.
 */
#include "TextFuzzEntryPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zv::fuzz::text::FuzzCompositeFormat(data, size);
    return 0;
}
