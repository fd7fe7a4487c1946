#include "ImageTextureFuzzEntryPoints.h"
#include "PngChunks.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// As the PNG reader's fuzzer: mutations mostly keep their chunk checksums.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 8 != 0) {
        zv::fuzz::RepairChunkCrcs(data, size);
    }
    return size;
}

// One graphics manager of each kind of image loading for the whole process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static zv::fuzz::RecordingGraphicsEnvironment* decoding = new zv::fuzz::RecordingGraphicsEnvironment(false);
    static zv::fuzz::RecordingGraphicsEnvironment* platform = new zv::fuzz::RecordingGraphicsEnvironment(true);
    zv::fuzz::FuzzImageTexture(*decoding, data, size);
    zv::fuzz::FuzzImageTexture(*platform, data, size);
    return 0;
}
