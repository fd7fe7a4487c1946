#pragma once

#include "Graphics/Color.h"

#include <cstdint>

namespace zv::detail {

// Blends a solid colour through an 8-bit coverage mask into a row of one of
// the four-byte formats: the blit of an A8 source with a multiply colour and
// blending on, the way text and masks are drawn. It computes what the
// blit's general loop computes for that pair, pixel for pixel (coverage
// reads as white with alpha, products divide by 256), four pixels at a time
// with SSE2.
class SolidMaskBlender
{
public:
    SolidMaskBlender(const Color& color, bool blueFirst, bool opaqueFormat);

    // Row of `width` pixels at `dest` and as many mask bytes at `mask`.
    void BlendRow(uint8_t* dest, const uint8_t* mask, int width) const;

private:
    void BlendPixel(uint8_t* pixel, uint32_t coverage) const;

    // The colour times white (255), in memory order of the destination.
    uint32_t mChannels[3];
    uint32_t mAlpha;
    // An X format reads as opaque and is written opaque.
    bool mOpaqueFormat;
};

}  // namespace zv::detail
