/*
 * Fills rectangles of a bitmap with one solid color by writing straight into its pixel buffer.
 * Clear passes the full bitmap area to FillRectangle, which clips the area, looks up the byte
 * order for the bitmap's format and copies one prepared pixel across each row. Pixels are
 * overwritten, not blended, so the color's alpha is stored or replaced by 255.
 */
#include "Graphics/BitmapPainter.h"

#include "Base/Exception.h"

#include <cstring>

namespace zv {
namespace {

struct PaintFormat
{
    int32_t format;
    // Memory order of the pixel's bytes, and whether alpha is forced opaque.
    bool blueFirst;
    bool opaque;
};

// Each format listed here must use four bytes per pixel, because the fill loop steps and copies by
// four.
constexpr PaintFormat kPaintFormats[] = {
    {PixelFormat::R8G8B8A8, false, false},
    {PixelFormat::B8G8R8A8, true, false},
    {PixelFormat::B8G8R8X8, true, true},
};

}  // namespace

BitmapPainter::BitmapPainter(Bitmap* bitmap) : mBitmap(bitmap, true)
{
    if (bitmap == nullptr) {
        ZV_THROW(ArgumentException("bitmap is null"));
    }
}

BitmapPainter::~BitmapPainter() = default;

void BitmapPainter::Clear(const Color& color)
{
    FillRectangle(Rect(0, 0, mBitmap->GetSize().width, mBitmap->GetSize().height), color);
}

void BitmapPainter::FillRectangle(const Rect& rect, const Color& color)
{
    const Size size = mBitmap->GetSize();
    Rect clipped = rect;
    clipped.Clip(Rect(0, 0, size.width, size.height));
    const PaintFormat* paint = nullptr;
    for (const PaintFormat& candidate : kPaintFormats) {
        if (candidate.format == mBitmap->GetPixelFormat()) {
            paint = &candidate;
        }
    }
    // This comes before the empty check, so an unsupported format throws even when nothing would
    // be painted.
    if (paint == nullptr) {
        ZV_THROW(InvalidFormatException());
    }
    if (clipped.width <= 0 || clipped.height <= 0) {
        return;
    }
    // Color (10, 20, 30, 40) becomes bytes 30, 20, 10, 255 for B8G8R8X8.
    const uint8_t pixel[4] = {
        paint->blueFirst ? color.b : color.r,
        color.g,
        paint->blueFirst ? color.r : color.b,
        paint->opaque ? static_cast<uint8_t>(255) : color.a,
    };
    const size_t rowBytes = mBitmap->GetRowByteCount();
    uint8_t* data = mBitmap->GetBitmapBuffer().GetData();
    for (int i = 0; i < clipped.height; ++i) {
        // Rows are rowBytes apart, whatever the width: with rowBytes 400, x 3 and y 2 start at
        // byte 812.
        uint8_t* row = data + static_cast<size_t>(clipped.y + i) * rowBytes + static_cast<size_t>(clipped.x) * 4;
        for (int j = 0; j < clipped.width; ++j) {
            std::memcpy(row + j * 4, pixel, 4);
        }
    }
}

}  // namespace zv
