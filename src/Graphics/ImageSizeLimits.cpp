/*
 * Refuses oversized images by throwing, first by side length and then by decoded size against file
 * size; returning normally means both checks passed.
 */
#include "ImageSizeLimits.h"

#include "Base/Exception.h"

namespace zv {

void ImageSizeLimits::Check(const char* kind, uint64_t width, uint64_t height, uint64_t bytesPerPixel,
                            uint64_t fileBytes)
{
    // The %llu conversions need exactly unsigned long long, which uint64_t is not on every
    // platform.
    const auto number = [](uint64_t value) { return static_cast<unsigned long long>(value); };
    if (width > MaxSide || height > MaxSide) {
        ZV_THROW(InvalidFormatException(
            "%s image of %llu x %llu pixels is larger than the largest texture, %llu x %llu.", kind, number(width),
            number(height), number(MaxSide), number(MaxSide)));
    }
    // Cannot overflow for ordinary pixel sizes, since both sides are at most 16384 here: at four
    // bytes per pixel the product is at most 1073741824.
    const uint64_t decoded = width * height * bytesPerPixel;
    // A 16384 x 16384 image at four bytes per pixel gives 1073741824 / 4128 = 260111, so a file of
    // 260110 bytes is refused.
    if (decoded > FreeDecodedBytes && decoded / MaxDecodedRatio > fileBytes) {
        ZV_THROW(InvalidFormatException(
            "%s image of %llu x %llu pixels would decode into %llu bytes from a file of %llu bytes, more than %llu "
            "times its size.",
            kind, number(width), number(height), number(decoded), number(fileBytes), number(MaxDecodedRatio)));
    }
}

}  // namespace zv
