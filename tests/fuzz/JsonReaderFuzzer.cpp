/*
 * Hands libFuzzer's bytes to FuzzJsonReader; returning 0 lets the input join the corpus.
 */
#include "ReaderFuzzEntryPoints.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zv::fuzz::FuzzJsonReader(data, size);
    return 0;
}
