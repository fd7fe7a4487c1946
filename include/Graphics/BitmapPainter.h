#pragma once

#include "Base/Rect.h"
#include "Base/RefPtr.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"

namespace zv {

// Fills rectangles of a bitmap with a solid colour on the CPU. Rows are
// addressed as stored; the up-flow flag is not consulted.
class BitmapPainter
{
public:
    explicit BitmapPainter(Bitmap* bitmap);
    ~BitmapPainter();
    BitmapPainter(const BitmapPainter&) = delete;
    BitmapPainter& operator=(const BitmapPainter&) = delete;

    void Clear(const Color& color);
    // The rectangle is clipped to the bitmap. Only R8G8B8A8, B8G8R8A8 and
    // B8G8R8X8 (alpha stored as 255) are painted; other formats raise
    // zv::InvalidFormatException before any pixel is written.
    void FillRectangle(const Rect& rect, const Color& color);

private:
    RefPtr<Bitmap> mBitmap;
};

}  // namespace zv
