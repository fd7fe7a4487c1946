#include "ImageTextureFuzzEntryPoints.h"
#include "PngChunkMutator.h"

// One graphics manager of each kind of image loading for the whole process.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static zv::fuzz::RecordingGraphicsEnvironment* decoding = new zv::fuzz::RecordingGraphicsEnvironment(false);
    static zv::fuzz::RecordingGraphicsEnvironment* platform = new zv::fuzz::RecordingGraphicsEnvironment(true);
    zv::fuzz::FuzzImageTexture(*decoding, data, size);
    zv::fuzz::FuzzImageTexture(*platform, data, size);
    return 0;
}
