/*
 * Checks solid fills made through a BitmapPainter. A painter is built over a bitmap, Clear or
 * FillRectangle is called, and the stored bytes are compared. Colours are stored as given, in the
 * channel order of the format and without the one-step loss of a block transfer, and rectangles
 * are cut to the bitmap. Two further rules are covered: the format is checked at fill time, and
 * the painter keeps a reference to its bitmap.
 */
#include "Base/Exception.h"
#include "Graphics/BitmapPainter.h"
#include "GraphicsTestSupport.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using zv::BitmapPainter;
using zv::Color;
using zv::PixelFormat;
using zv::Rect;
using zvtest::MakeBitmap;
using zvtest::PixelBytes;

TEST(BitmapPainter, ClearStoresEachFormatsBytes)
{
    struct Case
    {
        int32_t format;
        std::vector<uint8_t> pixel;
    };
    const Case cases[] = {
        {PixelFormat::R8G8B8A8, {10, 20, 30, 40}},
        {PixelFormat::B8G8R8A8, {30, 20, 10, 40}},
        // Unlike Bitmap::Clear, the painter makes X bytes opaque.
        {PixelFormat::B8G8R8X8, {30, 20, 10, 255}},
    };
    for (const Case& c : cases) {
        const auto bitmap = MakeBitmap(3, 2, c.format, true);
        BitmapPainter painter(bitmap.Get());
        painter.Clear(Color(10, 20, 30, 40));
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(c.pixel, PixelBytes(*bitmap, i % 3, i / 3)) << c.format;
        }
    }
}

TEST(BitmapPainter, FillClipsToTheBitmap)
{
    const auto bitmap = MakeBitmap(8, 8, PixelFormat::R8G8B8A8);
    BitmapPainter painter(bitmap.Get());
    // -5 + 10 = 5, so columns and rows 0 to 4 are filled. The second rectangle starts at x = 9,
    // beyond the width of 8, and must change nothing.
    painter.FillRectangle(Rect(-5, -5, 10, 10), Color(1, 2, 3, 4));
    painter.FillRectangle(Rect(9, 0, 3, 3), Color::White);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const std::vector<uint8_t> expected =
                x < 5 && y < 5 ? std::vector<uint8_t>{1, 2, 3, 4} : std::vector<uint8_t>{0, 0, 0, 0};
            EXPECT_EQ(expected, PixelBytes(*bitmap, x, y)) << x << "," << y;
        }
    }
}

TEST(BitmapPainter, FillsAtTheIntEdgesStayInside)
{
    constexpr int Max = std::numeric_limits<int>::max();
    constexpr int Min = std::numeric_limits<int>::min();
    struct Case
    {
        Rect rect;
        Rect filled;
    };
    // A far edge such as 1 + Max does not fit an int, so each case states the filled part
    // separately. Min + Max is -1, which leaves nothing on the bitmap. In the last case only the x
    // range misses, and one empty axis is enough.
    const Case cases[] = {
        {Rect(1, 1, Max, Max), Rect(1, 1, 3, 3)},
        {Rect(0, 0, Max, Max), Rect(0, 0, 4, 4)},
        {Rect(-1, -2, Max, Max), Rect(0, 0, 4, 4)},
        {Rect(Min, Min, Max, Max), Rect(0, 0, 0, 0)},
        {Rect(Max, Max, Max, Max), Rect(0, 0, 0, 0)},
        {Rect(Min, 1, Max, 1), Rect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        const auto bitmap = MakeBitmap(4, 4, PixelFormat::R8G8B8A8);
        BitmapPainter painter(bitmap.Get());
        painter.FillRectangle(c.rect, Color(1, 2, 3, 4));
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool inside = x >= c.filled.x && x < c.filled.x + c.filled.width && y >= c.filled.y &&
                                    y < c.filled.y + c.filled.height;
                const std::vector<uint8_t> expected =
                    inside ? std::vector<uint8_t>{1, 2, 3, 4} : std::vector<uint8_t>{0, 0, 0, 0};
                EXPECT_EQ(expected, PixelBytes(*bitmap, x, y))
                    << c.rect.x << "," << c.rect.y << " at " << x << "," << y;
            }
        }
    }
}

TEST(BitmapPainter, OtherFormatsRaiseOnTheFirstFill)
{
    for (int32_t format : {PixelFormat::R8G8B8X8, PixelFormat::A8, PixelFormat::A1, PixelFormat::Unknown,
                           PixelFormat::R32G32B32A32_Float}) {
        const auto bitmap = MakeBitmap(2, 2, format);
        // Building the painter over such a format does not raise. R8G8B8X8 is among the refused
        // formats although B8G8R8X8 can be cleared.
        BitmapPainter painter(bitmap.Get());
        EXPECT_THROW(painter.Clear(Color::White), zv::InvalidFormatException) << format;
        // This rectangle lies outside the 2 x 2 bitmap, so the exception shows that the format is
        // checked even when there is nothing to fill.
        EXPECT_THROW(painter.FillRectangle(Rect(5, 5, 1, 1), Color::White), zv::InvalidFormatException) << format;
        EXPECT_EQ(std::vector<uint8_t>(bitmap->GetByteCount(), 0), zvtest::Bytes(*bitmap));
    }
}

TEST(BitmapPainter, HoldsItsBitmap)
{
    auto bitmap = MakeBitmap(1, 1, PixelFormat::R8G8B8A8);
    zv::Bitmap* raw = bitmap.Get();
    {
        BitmapPainter painter(raw);
        // One reference belongs to bitmap and one to the painter. Once bitmap is reset the painter
        // holds the last one, so raw must not be used after this block.
        EXPECT_EQ(2, raw->GetReferenceCount());
        bitmap = nullptr;
        painter.Clear(Color::White);
        EXPECT_EQ(1, raw->GetReferenceCount());
    }
}

}  // namespace
