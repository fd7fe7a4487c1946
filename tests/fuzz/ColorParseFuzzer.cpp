/*
 * Passes each libFuzzer input unchanged to the colour parsing entry point.
 */
#include "GraphicsValueFuzzEntryPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zv::fuzz::FuzzColorParse(data, size);
    return 0;
}
