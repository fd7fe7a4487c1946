#pragma once

#include <cstdint>

namespace zv {

// What an image file may decode into, checked from its header before any
// pixel is allocated: no side beyond the largest texture the engine makes,
// and no more pixel bytes per file byte than a real image needs. Deflate
// packs at most 1032 bytes into one and an 8-bit palette index becomes four
// bytes; images of fewer bits per pixel expand further, which only the free
// size allows (a flat 4096 x 4096 picture saved with one bit per pixel is a
// few kilobytes).
class ImageSizeLimits
{
public:
    static constexpr uint64_t MaxSide = 16384;
    static constexpr uint64_t FreeDecodedBytes = uint64_t(64) << 20;
    static constexpr uint64_t MaxDecodedRatio = 1032 * 4;

    // zv::InvalidFormatException naming the kind of image and its sizes
    // when the image is refused.
    static void Check(const char* kind, uint64_t width, uint64_t height, uint64_t bytesPerPixel, uint64_t fileBytes);
};

}  // namespace zv
