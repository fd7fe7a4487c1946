/*
 * Feeds each input to the shared double-reading check and drops the description it returns.
 */
#include "GLEffectEntryPoints.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zv::fuzz::FuzzGLEffectReader(data, size);
    return 0;
}
