/*
 * Checks, down to the exact byte, what block transfers between bitmaps write. A typical test
 * builds small zeroed bitmaps with MakeBitmap, fills the source, calls BitBlt with a multiply
 * colour and a blend flag, and compares the stored result through PixelBytes, Bytes or ReadColor.
 * The expected numbers follow one integer rule: a channel is multiplied by the colour's channel
 * and shifted right by 8, so multiplying by 255 lowers a nonzero value by one. The tests share no
 * state; besides the arithmetic they cover clipping, row order, row pitch and refused formats.
 */
#include "Base/Exception.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Brush/TextureBrush.h"
#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using zv::Bitmap;
using zv::Color;
using zv::PixelFormat;
using zv::Rect;
using zv::Size;
using zvtest::MakeBitmap;
using zvtest::PixelBytes;

const Color kRed(255, 0, 0, 255);

// The engine's whole-texture source rectangle.
Rect TextureBrushWhole()
{
    return zv::TextureBrush::WholeTexture;
}

// Reads a pixel of any four-byte format back as a colour.
Color ReadColor(const Bitmap& bitmap, int x, int y)
{
    // The format must have four bytes per pixel: an A8 pixel yields a single byte, and p[3] would
    // read past the vector. For an X format the fourth byte comes back as stored, which lets a
    // test see what was written there.
    const std::vector<uint8_t> p = PixelBytes(bitmap, x, y);
    const bool blueFirst = bitmap.GetPixelFormat() == PixelFormat::B8G8R8A8 ||
                           bitmap.GetPixelFormat() == PixelFormat::B8G8R8X8;
    return blueFirst ? Color(p[2], p[1], p[0], p[3]) : Color(p[0], p[1], p[2], p[3]);
}

// A mask pixel counts as white with the coverage as its alpha and then takes the multiply colour.
// This copy does not blend, so red is written even where coverage is 0: 255 * 255 >> 8 = 254,
// while coverage 128 gives an alpha of 128 * 255 >> 8 = 127.
TEST(BitBlt, CoverageThroughAMultiplyColour)
{
    const auto mask = MakeBitmap(3, 1, PixelFormat::A8);
    const uint8_t coverage[3] = {0, 128, 255};
    mask->CopyRawData(coverage, 3);
    const auto target = MakeBitmap(3, 1, PixelFormat::R8G8B8A8);
    target->BitBlt(0, 0, mask.Get(), Rect(0, 0, 3, 1), kRed, false);
    EXPECT_EQ(Color(254, 0, 0, 0), ReadColor(*target, 0, 0));
    EXPECT_EQ(Color(254, 0, 0, 127), ReadColor(*target, 1, 0));
    EXPECT_EQ(Color(254, 0, 0, 254), ReadColor(*target, 2, 0));
}

TEST(BitBlt, BlendingByAlpha)
{
    struct Case
    {
        const char* name;
        Color dest;
        Color source;
        Color expected;
    };
    // The opaque row fits a source first scaled to red 99 and alpha 127, then mixed as 99 * 127 +
    // 200 * 128 = 38173, and 38173 >> 8 = 149. Over a destination alpha of 0 the result is nearly
    // full white with alpha 254, not a half-strength pixel. A source alpha of 0 must leave the
    // destination exactly as it was, without the one-step loss of a plain copy.
    const Case cases[] = {
        {"over transparent black", Color(0, 0, 0, 0), Color(255, 255, 255, 128), Color(252, 252, 252, 254)},
        {"over opaque", Color(200, 0, 0, 255), Color(100, 0, 0, 128), Color(149, 0, 0, 255)},
        {"transparent source", Color(1, 2, 3, 4), Color(255, 255, 255, 0), Color(1, 2, 3, 4)},
    };
    for (const Case& c : cases) {
        // Both channel orders must give the same colour, so an exchange of red and blue shows up
        // in the row where those channels differ.
        for (int32_t destFormat : {PixelFormat::R8G8B8A8, PixelFormat::B8G8R8A8}) {
            const auto dest = MakeBitmap(1, 1, destFormat);
            dest->SetPixel(0, 0, c.dest);
            const auto source = MakeBitmap(1, 1, PixelFormat::B8G8R8A8);
            source->SetPixel(0, 0, c.source);
            dest->BitBlt(0, 0, source.Get(), Rect(0, 0, 1, 1), Color::White, true);
            EXPECT_EQ(c.expected, ReadColor(*dest, 0, 0)) << c.name << " into " << destFormat;
        }
    }
}

// A coverage mask blended into a four-byte format has a loop of its own; it
// must write what the general loop writes. A B8G8R8A8 source of white
// pixels with the coverage as alpha reads as the same working colours as the
// mask, and goes through the general loop.
TEST(BitBlt, MaskBlendMatchesTheGeneralLoop)
{
    constexpr int kWidth = 37;
    constexpr int kHeight = 23;
    uint32_t state = 7;
    auto next = [&state] {
        // A linear congruential step modulo 2^32 from a fixed start, so each run sees the same
        // data and a failure can be repeated. The top byte is used because the low bits of such a
        // generator repeat after short periods.
        state = state * 1664525u + 1013904223u;
        return static_cast<uint8_t>(state >> 24);
    };
    // Every coverage value, runs of zero and full coverage, and random.
    std::vector<uint8_t> coverage(kWidth * kHeight);
    for (size_t i = 0; i < coverage.size(); ++i) {
        // After the ramp, blocks of 16 pixels rotate by i / 16 modulo 3: pixels 256 to 271 give 16
        // % 3 = 1, full coverage, 272 to 287 are random and 288 to 303 are zero. next() runs only
        // in the random blocks, so changing this pattern also changes the destination bytes drawn
        // later.
        coverage[i] = i < 256 ? static_cast<uint8_t>(i) : (i / 16) % 3 == 0 ? 0 : (i / 16) % 3 == 1 ? 255 : next();
    }
    const auto mask = MakeBitmap(kWidth, kHeight, PixelFormat::A8);
    mask->CopyRawData(coverage.data(), coverage.size());
    const auto whiteMask = MakeBitmap(kWidth, kHeight, PixelFormat::B8G8R8A8);
    std::vector<uint8_t> white(coverage.size() * 4);
    for (size_t i = 0; i < coverage.size(); ++i) {
        white[i * 4] = white[i * 4 + 1] = white[i * 4 + 2] = 255;
        white[i * 4 + 3] = coverage[i];
    }
    whiteMask->CopyRawData(white.data(), white.size());

    const PixelFormat formats[] = {PixelFormat::R8G8B8A8, PixelFormat::R8G8B8X8, PixelFormat::B8G8R8A8,
                                   PixelFormat::B8G8R8X8};
    const Color colors[] = {Color(230, 40, 90, 160), Color(255, 255, 255, 255), Color(0, 0, 0, 0),
                            Color(12, 200, 255, 1)};
    // Destination alphas of 0 take the colour at full strength.
    std::vector<uint8_t> destination(coverage.size() * 4);
    for (size_t i = 0; i < destination.size(); ++i) {
        // Byte 3 of a pixel is its alpha or X byte in the four formats used here. Every fifth
        // pixel gets 0 there, which is bytes 3, 23, 43 and so on; the other bytes are random.
        destination[i] = (i % 4 == 3 && (i / 4) % 5 == 0) ? 0 : next();
    }
    struct Placement
    {
        Rect dest;
        Rect source;
        bool upFlow;
    };
    // The second placement pairs rectangles of different sizes, so the block is the smaller in
    // each direction, 29 x 19. The third uses up-flow destinations, and the last starts left of
    // the bitmap and has to be clipped.
    const Placement placements[] = {
        {Rect(0, 0, kWidth, kHeight), Rect(0, 0, kWidth, kHeight), false},
        {Rect(3, 2, 30, 19), Rect(5, 1, 29, 20), false},
        {Rect(1, 4, 17, 9), Rect(0, 3, 17, 9), true},
        {Rect(-2, 0, 9, 5), Rect(6, 6, 9, 5), false},
    };
    for (PixelFormat format : formats) {
        for (const Color& color : colors) {
            for (const Placement& placement : placements) {
                // Both destinations start from the same bytes, so a difference after the blend
                // comes from the path taken for the source format.
                const auto fast = MakeBitmap(kWidth, kHeight, format, placement.upFlow);
                const auto general = MakeBitmap(kWidth, kHeight, format, placement.upFlow);
                fast->CopyRawData(destination.data(), destination.size());
                general->CopyRawData(destination.data(), destination.size());
                fast->BitBlt(placement.dest, mask.Get(), placement.source, color, true);
                general->BitBlt(placement.dest, whiteMask.Get(), placement.source, color, true);
                // 4 formats, 4 colours and 4 placements make 64 combinations; ASSERT stops at the
                // first that differs instead of reporting them all.
                ASSERT_EQ(zvtest::Bytes(*general), zvtest::Bytes(*fast))
                    << "format " << static_cast<int>(format) << " colour " << int(color.r) << "," << int(color.g)
                    << "," << int(color.b) << "," << int(color.a) << " at " << placement.dest.x << ","
                    << placement.dest.y;
            }
        }
    }
}

// An unblended copy is not an exact one. Even opaque white goes through value * 255 >> 8, which
// turns 255 into 254 in all four channels, alpha included.
TEST(BitBlt, PlainCopyLosesOneStepAndConvertsFormats)
{
    const auto source = MakeBitmap(1, 1, PixelFormat::R8G8B8A8);
    source->SetPixel(0, 0, Color(255, 255, 255, 255));
    const auto dest = MakeBitmap(1, 1, PixelFormat::B8G8R8A8);
    dest->BitBlt(0, 0, source.Get(), Rect(0, 0, 1, 1), Color::White, false);
    EXPECT_EQ(std::vector<uint8_t>({254, 254, 254, 254}), PixelBytes(*dest, 0, 0));
}

// The X byte is ignored on reading: the stored 0 counts as 255 and arrives as 254 after the
// multiply. On writing it becomes a full 255, without that loss.
TEST(BitBlt, XFormatsReadOpaqueAndWriteOpaque)
{
    const auto source = MakeBitmap(1, 1, PixelFormat::R8G8B8X8);
    const uint8_t pixel[4] = {10, 20, 30, 0};
    source->CopyRawData(pixel, 4);
    const auto rgba = MakeBitmap(1, 1, PixelFormat::R8G8B8A8);
    rgba->BitBlt(0, 0, source.Get(), Rect(0, 0, 1, 1), Color::White, false);
    EXPECT_EQ(Color(9, 19, 29, 254), ReadColor(*rgba, 0, 0));

    const auto half = MakeBitmap(1, 1, PixelFormat::A8);
    // This coverage would give an alpha of 100 * 255 >> 8 = 99, so a stored 255 shows that the
    // destination format decides the byte.
    const uint8_t coverage = 100;
    half->CopyRawData(&coverage, 1);
    for (int32_t format : {PixelFormat::R8G8B8X8, PixelFormat::B8G8R8X8}) {
        const auto dest = MakeBitmap(1, 1, format);
        dest->BitBlt(0, 0, half.Get(), Rect(0, 0, 1, 1), Color::White, false);
        EXPECT_EQ(255, PixelBytes(*dest, 0, 0)[3]) << format;
    }
}

// A destination start left of the bitmap moves to 0 while the source start stays where it is, and
// the block loses the width that hung over. The pixels shown are therefore not those that would
// have lain under the visible area.
TEST(BitBlt, ClippingShiftsTheBlockOntoTheBitmap)
{
    const auto source = MakeBitmap(10, 10, PixelFormat::A8);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 10; ++x) {
            // Values run from 1 to 100 by position, so a stored byte tells which source pixel it
            // came from.
            source->GetBitmapBuffer()[static_cast<size_t>(y * 10 + x)] = static_cast<uint8_t>(y * 10 + x + 1);
        }
    }
    const auto corner = MakeBitmap(8, 8, PixelFormat::A8);
    corner->BitBlt(5, 5, source.Get(), Rect(0, 0, 10, 10), Color::White, false);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 5 && y >= 5;
            // Only 8 - 5 = 3 columns and rows fit. Source pixel (2, 1) holds 13 and arrives at (7,
            // 6) as 13 * 255 >> 8 = 12.
            const int expected = inside ? ((y - 5) * 10 + (x - 5) + 1) * 255 >> 8 : 0;
            EXPECT_EQ(expected, corner->GetBitmapBuffer()[static_cast<size_t>(y * 8 + x)]) << x << "," << y;
        }
    }

    const auto shifted = MakeBitmap(4, 4, PixelFormat::A8);
    shifted->BitBlt(Rect(-2, 0, 4, 4), source.Get(), Rect(0, 0, 4, 4), Color::White, false);
    for (int y = 0; y < 4; ++y) {
        // With x = -2 and width 4 the far edge is 2, so two columns are written. They hold source
        // columns 0 and 1, not 2 and 3.
        EXPECT_EQ((y * 10 + 1) * 255 >> 8, shifted->GetBitmapBuffer()[static_cast<size_t>(y * 4)]);
        EXPECT_EQ((y * 10 + 2) * 255 >> 8, shifted->GetBitmapBuffer()[static_cast<size_t>(y * 4 + 1)]);
        EXPECT_EQ(0, shifted->GetBitmapBuffer()[static_cast<size_t>(y * 4 + 2)]);
    }

    // A destination starting at the right edge, a source starting beyond its bitmap and a negative
    // size all give an empty block. BitBlt must then return without writing or raising.
    const auto untouched = MakeBitmap(4, 4, PixelFormat::A8);
    untouched->BitBlt(Rect(4, 0, 4, 4), source.Get(), Rect(0, 0, 4, 4), Color::White, false);
    untouched->BitBlt(0, 0, source.Get(), Rect(10, 10, 4, 4), Color::White, false);
    untouched->BitBlt(0, 0, source.Get(), Rect(0, 0, -1, -1), Color::White, false);
    EXPECT_EQ(std::vector<uint8_t>(16, 0), zvtest::Bytes(*untouched));
}

// Rectangles whose far edges pass INT_MAX (the whole-texture value among
// them) clip like any other; ASan sees a write past the 4 x 4 destination.
TEST(BitBlt, RectanglesAtTheIntEdgesStayInsideBothBitmaps)
{
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    struct Block
    {
        int destX, destY, sourceX, sourceY, width, height;
    };
    // atPoint picks the overload that takes a destination point, and the width and height of dest
    // are then unused. expected is the block left after clipping, with size 0 where nothing may be
    // written.
    struct Case
    {
        const char* name;
        bool atPoint;
        Rect dest;
        Rect source;
        Block expected;
    };
    // The two overloads differ below zero. The rectangle (Min, Min, Max, Max) ends at Min + Max =
    // -1, so none of it is on the bitmap. The point form has no destination size to use up: a
    // start at Min moves to 0 and the full 4 x 4 source is copied. In the last row the source
    // leaves 2 columns and 3 rows, the destination 3 columns and 2 rows, and the block takes the
    // smaller of each, 2 x 2.
    const Case cases[] = {
        {"destination past INT_MAX", false, Rect(1, 1, Max, Max), Rect(0, 0, 4, 4), {1, 1, 0, 0, 3, 3}},
        {"source past INT_MAX", false, Rect(0, 0, 4, 4), Rect(1, 1, Max, Max), {0, 0, 1, 1, 3, 3}},
        {"whole texture both ways", false, TextureBrushWhole(), TextureBrushWhole(), {0, 0, 0, 0, 4, 4}},
        {"whole texture from (-1, -1)", false, Rect(-1, -1, Max, Max), Rect(0, 0, Max, Max), {0, 0, 0, 0, 4, 4}},
        {"far edges below zero", false, Rect(Min, Min, Max, Max), Rect(0, 0, 4, 4), {0, 0, 0, 0, 0, 0}},
        {"start at INT_MAX", false, Rect(Max, Max, Max, Max), Rect(0, 0, 4, 4), {0, 0, 0, 0, 0, 0}},
        {"source start at INT_MAX", false, Rect(0, 0, 4, 4), Rect(Max, Max, Max, Max), {0, 0, 0, 0, 0, 0}},
        {"point at INT_MIN", true, Rect(Min, Min, 0, 0), Rect(0, 0, Max, Max), {0, 0, 0, 0, 4, 4}},
        {"point at INT_MAX", true, Rect(Max, Max, 0, 0), Rect(0, 0, Max, Max), {0, 0, 0, 0, 0, 0}},
        {"point inside, source past INT_MAX", true, Rect(1, 2, 0, 0), Rect(2, 1, Max, Max), {1, 2, 2, 1, 2, 2}},
    };
    const auto source = MakeBitmap(4, 4, PixelFormat::A8);
    for (int i = 0; i < 16; ++i) {
        // The values 15, 31 and so on up to 255 fit a byte, differ by pixel and stay above zero
        // after the multiply, so a written pixel cannot be mistaken for an untouched one.
        source->GetBitmapBuffer()[static_cast<size_t>(i)] = static_cast<uint8_t>(16 * (i + 1) - 1);
    }
    for (const Case& c : cases) {
        for (int32_t format : {PixelFormat::A8, PixelFormat::R8G8B8A8}) {
            const auto dest = MakeBitmap(4, 4, format);
            if (c.atPoint) {
                dest->BitBlt(c.dest.x, c.dest.y, source.Get(), c.source, Color::White, false);
            } else {
                dest->BitBlt(c.dest, source.Get(), c.source, Color::White, false);
            }
            for (int y = 0; y < 4; ++y) {
                for (int x = 0; x < 4; ++x) {
                    const Block& b = c.expected;
                    const bool inside =
                        x >= b.destX && x < b.destX + b.width && y >= b.destY && y < b.destY + b.height;
                    // Maps the destination pixel back to its source pixel. Outside the block the
                    // index can be negative, and the next line does not use it there.
                    const int sourceIndex = (y - b.destY + b.sourceY) * 4 + x - b.destX + b.sourceX;
                    const int alpha = inside ? (16 * (sourceIndex + 1) - 1) * 255 >> 8 : 0;
                    // The last byte is the coverage in A8 and the alpha in R8G8B8A8, so one
                    // comparison serves both formats.
                    const std::vector<uint8_t> pixel = PixelBytes(*dest, x, y);
                    EXPECT_EQ(alpha, pixel.back()) << c.name << " at " << x << "," << y;
                }
            }
        }
    }
}

// The rectangle stays at stored rows 2 to 4 and only the order inside it is reversed: source row 0
// lands in row 4 and source row 2 in row 2. The width of 4 is cut to the bitmap's single column.
TEST(BitBlt, UpFlowDestinationFillsItsRectangleFromTheBottom)
{
    const auto source = MakeBitmap(1, 3, PixelFormat::A8);
    const uint8_t rows[3] = {255, 128, 64};
    source->CopyRawData(rows, 3);
    const auto dest = MakeBitmap(1, 6, PixelFormat::A8, true);
    dest->BitBlt(Rect(0, 2, 4, 3), source.Get(), Rect(0, 0, 1, 3), Color::White, false);
    EXPECT_EQ(std::vector<uint8_t>({0, 0, 64 * 255 >> 8, 128 * 255 >> 8, 254, 0}), zvtest::Bytes(*dest));

    // An up-flow source is read from its last stored row, so the bytes 255, 128, 64 reach a
    // down-flow bitmap as 63, 127, 254.
    const auto upSource = MakeBitmap(1, 3, PixelFormat::A8, true);
    upSource->CopyRawData(rows, 3);
    const auto down = MakeBitmap(1, 3, PixelFormat::A8);
    down->BitBlt(0, 0, upSource.Get(), Rect(0, 0, 1, 3), Color::White, false);
    EXPECT_EQ(std::vector<uint8_t>({64 * 255 >> 8, 128 * 255 >> 8, 254}), zvtest::Bytes(*down));
}

TEST(BitBlt, BitImagesReadAsWhiteCoverageAndTakeNothing)
{
    // Two rows of 10 pixels, two bytes each: bits 1010000011 and 0000000001.
    uint8_t bits[4] = {0xA0, 0xC0, 0x00, 0x40};
    // Bits are read from the most significant down, and the 6 unused bits that end a row are
    // skipped by the pitch of 2 bytes. A set bit counts as coverage 255 and arrives as 254.
    Bitmap glyph(bits, Size(10, 2), PixelFormat::A1, 2);
    const auto dest = MakeBitmap(10, 2, PixelFormat::A8);
    dest->BitBlt(0, 0, &glyph, Rect(0, 0, 10, 2), Color::White, false);
    const std::vector<uint8_t> expected = {254, 0, 254, 0, 0, 0, 0, 0, 254, 254, 0, 0, 0, 0, 0, 0, 0, 0, 0, 254};
    EXPECT_EQ(expected, zvtest::Bytes(*dest));

    uint8_t target[4] = {1, 2, 3, 4};
    Bitmap bitTarget(target, Size(10, 2), PixelFormat::A1, 2);
    // A bit image is accepted as a destination without raising, yet nothing is stored, with or
    // without blending. The bitmap works on the caller's array, so comparing target is enough.
    bitTarget.BitBlt(0, 0, &glyph, Rect(0, 0, 10, 2), Color::White, true);
    bitTarget.BitBlt(0, 0, dest.Get(), Rect(0, 0, 10, 2), Color::White, false);
    EXPECT_EQ(0, std::memcmp(target, "\x01\x02\x03\x04", 4));
}

TEST(BitBlt, PaddedCoverageGlyphRowsArePitchApart)
{
    // A 3 x 2 glyph in rows of 4 bytes; the padding byte must never show.
    uint8_t rows[8] = {255, 0, 255, 77, 0, 255, 0, 77};
    // Stepping rows by width instead of pitch would start the second row at the first 77 and shift
    // the glyph by one pixel.
    Bitmap glyph(rows, Size(3, 2), PixelFormat::A8, 4);
    const auto dest = MakeBitmap(3, 2, PixelFormat::R8G8B8A8);
    dest->BitBlt(0, 0, &glyph, Rect(0, 0, 3, 2), kRed, true);
    // Full coverage blended over a zero pixel fits two reductions, 255 * 255 >> 8 = 254 and then
    // 254 * 254 >> 8 = 252. Zero coverage leaves the pixel as it was.
    const Color on(252, 0, 0, 254);
    const Color off(0, 0, 0, 0);
    const Color expected[2][3] = {{on, off, on}, {off, on, off}};
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 3; ++x) {
            EXPECT_EQ(expected[y][x], ReadColor(*dest, x, y)) << x << "," << y;
        }
    }
}

TEST(BitBlt, EveryFormatPairConverts)
{
    const int32_t formats[] = {PixelFormat::A8, PixelFormat::R8G8B8A8, PixelFormat::R8G8B8X8, PixelFormat::B8G8R8A8,
                               PixelFormat::B8G8R8X8};
    for (int32_t from : formats) {
        const auto source = MakeBitmap(1, 1, from);
        if (from == PixelFormat::A8) {
            source->GetBitmapBuffer()[0] = 200;
        } else {
            source->SetPixel(0, 0, Color(10, 100, 200, 200));
        }
        for (int32_t to : formats) {
            const auto dest = MakeBitmap(1, 1, to);
            dest->BitBlt(0, 0, source.Get(), Rect(0, 0, 1, 1), Color(255, 255, 255, 255), false);
            const bool opaqueSource = from == PixelFormat::R8G8B8X8 || from == PixelFormat::B8G8R8X8;
            // An X source counts as opaque, so the 200 that SetPixel stored is dropped and 254
            // arrives. The other sources carry 200 * 255 >> 8 = 199.
            const uint8_t alpha = opaqueSource ? 254 : 199;
            if (to == PixelFormat::A8) {
                EXPECT_EQ(alpha, dest->GetBitmapBuffer()[0]) << from << " to " << to;
                continue;
            }
            // A mask has no colour of its own and reads as white, hence 254 per channel. Set
            // colours each lose one step, and an X destination replaces the alpha with 255.
            const Color colour = from == PixelFormat::A8 ? Color(254, 254, 254, 199) : Color(9, 99, 199, alpha);
            const bool opaqueDest = to == PixelFormat::R8G8B8X8 || to == PixelFormat::B8G8R8X8;
            EXPECT_EQ(Color(colour.r, colour.g, colour.b, opaqueDest ? 255 : colour.a), ReadColor(*dest, 0, 0))
                << from << " to " << to;
        }
    }
}

TEST(BitBlt, FormatsWithoutAccessorAreRefusedAndNothingIsWritten)
{
    const auto rgba = MakeBitmap(2, 2, PixelFormat::R8G8B8A8);
    for (int32_t format : {PixelFormat::Unknown, PixelFormat::R32G32B32A32_Float}) {
        const auto other = MakeBitmap(2, 2, format);
        EXPECT_THROW(rgba->BitBlt(0, 0, other.Get(), Rect(0, 0, 2, 2), Color::White, false),
                     zv::InvalidFormatException);
        EXPECT_THROW(other->BitBlt(0, 0, rgba.Get(), Rect(0, 0, 2, 2), Color::White, false),
                     zv::InvalidFormatException);
        // An Unknown bitmap has 0 bytes per pixel and so no data at all, which means the refusal
        // rests on the format alone. The float bitmap must still hold zeros after being refused as
        // a destination.
        EXPECT_EQ(std::vector<uint8_t>(other->GetByteCount(), 0), zvtest::Bytes(*other));
    }
    EXPECT_THROW(rgba->BitBlt(0, 0, nullptr, Rect(0, 0, 2, 2), Color::White, false), zv::ArgumentException);
    EXPECT_EQ(std::vector<uint8_t>(16, 0), zvtest::Bytes(*rgba));
}

}  // namespace
