#include "AudioFuzzEntryPoints.h"
#include "OggPages.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Mutations keep their page checksums valid most of the time, so that the
// decoder reads the changed pages; the rest test the dropped pages.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 8 != 0) {
        zv::fuzz::RepairOggPageChecksums(data, size);
    }
    return size;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    zv::fuzz::FuzzOgg(data, size);
    return 0;
}
