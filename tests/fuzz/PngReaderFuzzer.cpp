/*
 * Feeds FuzzPngReader inputs whose chunk checksums the included mutator repairs for seven seeds in
 * eight.
 */
#include "PngChunkMutator.h"
#include "PngEntryPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zv::fuzz::FuzzPngReader(data, size);
    return 0;
}
