#include "SolidMaskBlender.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zv::detail {

SolidMaskBlender::SolidMaskBlender(const Color& color, bool blueFirst, bool opaqueFormat)
    : mAlpha(color.a), mOpaqueFormat(opaqueFormat)
{
    const uint32_t red = (color.r * 255u) >> 8;
    const uint32_t green = (color.g * 255u) >> 8;
    const uint32_t blue = (color.b * 255u) >> 8;
    mChannels[0] = blueFirst ? blue : red;
    mChannels[1] = green;
    mChannels[2] = blueFirst ? red : blue;
}

// The general loop's blend for a source pixel (coverage, 255, 255, 255).
inline void SolidMaskBlender::BlendPixel(uint8_t* pixel, uint32_t coverage) const
{
    if (coverage == 0) {
        return;
    }
    const uint32_t destAlpha = mOpaqueFormat ? 255u : pixel[3];
    const uint32_t alpha = (mAlpha * (destAlpha == 0 ? 255u : coverage)) >> 8;
    const uint32_t keep = 255u - alpha;
    for (int c = 0; c < 3; ++c) {
        pixel[c] = static_cast<uint8_t>(((pixel[c] * keep) >> 8) + ((mChannels[c] * alpha) >> 8));
    }
    pixel[3] = static_cast<uint8_t>(mOpaqueFormat ? 255u : std::min<uint32_t>(destAlpha + alpha, 255u));
}

void SolidMaskBlender::BlendRow(uint8_t* dest, const uint8_t* mask, int width) const
{
    int x = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i full16 = _mm_set1_epi16(255);
    const __m128i full32 = _mm_set1_epi32(255);
    const __m128i colorAlpha = _mm_set1_epi32(static_cast<int>(mAlpha));
    // (x · y) >> 8 is the high half of (x << 8) · y: the bytes go into the
    // high halves of 16-bit lanes and one multiply gives each product.
    // Per pixel (c0, c1, c2, 0) << 8, for two pixels: the colour's part of
    // each channel.
    const auto shifted = [](uint32_t channel) { return static_cast<short>(channel << 8); };
    const __m128i channels = _mm_setr_epi16(shifted(mChannels[0]), shifted(mChannels[1]), shifted(mChannels[2]), 0,
                                            shifted(mChannels[0]), shifted(mChannels[1]), shifted(mChannels[2]), 0);
    const __m128i colorBytes = _mm_set1_epi32(0x00FFFFFF);
    const __m128i opaque = _mm_set1_epi32(mOpaqueFormat ? static_cast<int>(0xFF000000u) : 0);
    // Four pixels: their coverage bytes and where they are. Inlined at its
    // three calls: a glyph row is a few groups long, and a call per group
    // (which the compiler chose for a body this size) cost a fifth of the
    // time text takes.
    const auto blendFour = [&](uint32_t coverage4, uint8_t* pixels) __attribute__((always_inline)) {
        const __m128i original = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
        const __m128i d = _mm_or_si128(original, opaque);
        // Coverage and alpha of the four pixels, one per 32-bit lane.
        const __m128i coverage =
            _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(coverage4)), zero), zero);
        const __m128i destAlpha = _mm_srli_epi32(d, 24);
        // An empty destination takes the colour at full strength; most
        // groups have none.
        const __m128i empty = _mm_cmpeq_epi32(destAlpha, zero);
        __m128i base = coverage;
        if (_mm_movemask_epi8(empty) != 0) {
            base = _mm_or_si128(_mm_and_si128(empty, full32), _mm_andnot_si128(empty, coverage));
        }
        const __m128i alpha = _mm_srli_epi32(_mm_mullo_epi16(base, colorAlpha), 8);
        const __m128i summedAlpha = _mm_min_epi16(_mm_add_epi32(destAlpha, alpha), full32);
        // Each pixel's alpha over its four 16-bit lanes, two pixels a vector.
        const __m128i alpha16 = _mm_packs_epi32(alpha, alpha);
        const __m128i alphaPairs = _mm_unpacklo_epi16(alpha16, alpha16);
        const __m128i alphaLow = _mm_unpacklo_epi32(alphaPairs, alphaPairs);
        const __m128i alphaHigh = _mm_unpackhi_epi32(alphaPairs, alphaPairs);
        const auto mix = [&](__m128i shiftedPixels, __m128i alphas) {
            return _mm_add_epi16(_mm_mulhi_epu16(shiftedPixels, _mm_sub_epi16(full16, alphas)),
                                 _mm_mulhi_epu16(channels, alphas));
        };
        const __m128i mixed =
            _mm_packus_epi16(mix(_mm_unpacklo_epi8(zero, d), alphaLow), mix(_mm_unpackhi_epi8(zero, d), alphaHigh));
        const __m128i blended = _mm_or_si128(_mm_and_si128(mixed, colorBytes), _mm_slli_epi32(summedAlpha, 24));
        // Pixels without coverage stay exactly as they were.
        const __m128i uncovered = _mm_cmpeq_epi32(coverage, zero);
        __m128i result = blended;
        if (_mm_movemask_epi8(uncovered) != 0) {
            result = _mm_or_si128(_mm_and_si128(uncovered, original), _mm_andnot_si128(uncovered, blended));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i*>(pixels), result);
    };
    // Eight pixels a step, so that two independent groups are in flight;
    // a run without coverage is skipped.
    for (; x + 8 <= width; x += 8) {
        uint32_t coverage[2] = {};
        std::memcpy(coverage, mask + x, sizeof(coverage));
        if ((coverage[0] | coverage[1]) == 0) {
            continue;
        }
        blendFour(coverage[0], dest + x * 4);
        blendFour(coverage[1], dest + x * 4 + 16);
    }
    for (; x + 4 <= width; x += 4) {
        uint32_t coverage4 = 0;
        std::memcpy(&coverage4, mask + x, sizeof(coverage4));
        if (coverage4 != 0) {
            blendFour(coverage4, dest + x * 4);
        }
    }
#endif
    for (; x < width; ++x) {
        BlendPixel(dest + x * 4, mask[x]);
    }
}

}  // namespace zv::detail
