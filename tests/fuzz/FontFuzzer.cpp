/*
 * Registers each libFuzzer input as a font and exercises its families.
 */
#include "FontFuzzEntryPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zv::fuzz::FuzzFontFile(data, size);
    return 0;
}
