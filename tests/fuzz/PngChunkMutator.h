#pragma once

#include "PngChunks.h"

#include <cstddef>
#include <cstdint>

// The custom mutator of the fuzzers of PNG input; included by one source of
// each. Mutations keep their chunk checksums valid most of the time, so that
// the decoder gets past them; the rest test the checksum errors themselves.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 8 != 0) {
        zv::fuzz::RepairChunkCrcs(data, size);
    }
    return size;
}
