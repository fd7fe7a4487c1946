#pragma once

#include "Base/ByteBuffer.h"
#include "Base/RefObject.h"
#include "Base/Rect.h"
#include "Base/Size.h"
#include "Graphics/Color.h"
#include "Graphics/PixelFormat.h"

#include <cstddef>
#include <cstdint>

namespace zv {

class Stream;

// The engine's CPU image: pixels of one PixelFormat, a size, and whether
// memory row 0 is the bottom line (up-flow). Rows follow one another
// directly (bytes per pixel × width) unless the creator gives a pitch,
// which then separates rows in every format and operation. The buffer may
// own its bytes, share them copy-on-write, or borrow memory that its owner
// keeps valid. No lock: one thread at a time.
class Bitmap : public RefObject
{
public:
    // The serialised form: a 17-byte header (width, height, pitch, format,
    // up-flow byte), the pixel byte count, then the pixel rows.
    static constexpr size_t SerializeHeaderSize = 17;
    static constexpr size_t SerializeDataOffset = 21;

    Bitmap();
    // Owned and zero. zv::ArgumentException for a negative size,
    // zv::OverflowException when the byte count does not fit.
    Bitmap(const Size& size, PixelFormat format, bool upFlow = false);
    // Share the buffer, which must hold the size's bytes
    // (zv::ArgumentException otherwise).
    Bitmap(ByteBuffer buffer, const Size& size, PixelFormat format);
    Bitmap(const ByteBuffer& buffer, const Size& size, PixelFormat format, bool upFlow);
    // Borrow the size's bytes at data; locked device surfaces come this way.
    Bitmap(void* data, const Size& size, PixelFormat format);
    // Borrow pitch × height bytes at data, rows pitch bytes apart: glyph
    // images. The pitch must hold a row (zv::ArgumentException otherwise).
    // upFlow: memory row 0 is the bottom line.
    Bitmap(void* data, const Size& size, PixelFormat format, int pitch, bool upFlow = false);
    // Borrows other memory in place of the bitmap's, with the checks of the
    // constructor above; a size without pixels borrows nothing and needs no
    // pitch. Glyph images are re-pointed so at each lookup.
    void Borrow(void* data, const Size& size, PixelFormat format, int pitch, bool upFlow = false);
    // Decode a PNG image. zv::ArgumentException for null;
    // zv::InvalidFormatException for what is not a supported PNG image; a
    // failing stream raises its own exception; a missing file what
    // FileStream::Create raises.
    explicit Bitmap(Stream* stream);
    explicit Bitmap(const char* filePath);
    ~Bitmap() override;

    const Size& GetSize() const { return mSize; }
    PixelFormat GetPixelFormat() const { return mFormat; }
    // 0 when rows are packed.
    int GetPitch() const { return mPitch; }
    bool IsUpFlow() const { return mUpFlow; }
    // Bytes from one row to the next.
    size_t GetRowByteCount() const;
    // Writers detach shared bytes through the buffer's writable access.
    ByteBuffer& GetBitmapBuffer() { return mBitmapData; }
    const ByteBuffer& GetBitmapBuffer() const { return mBitmapData; }
    size_t GetByteCount() const { return mBitmapData.GetSize(); }

    // A colour of four zero channels zeroes every format; otherwise the
    // four-byte formats take the colour (X bytes too), A1 and A8 stay, and
    // other formats raise zv::NotImplementedException.
    void Clear(const Color& color);
    // The fourth byte of R8G8B8A8, B8G8R8A8 and B8G8R8X8 pixels; other
    // formats raise zv::InvalidFormatException.
    void FillAlpha(uint8_t alpha);
    // One pixel of a four-byte format; y counts from the top line.
    // Coordinates outside and other formats are programming errors.
    void SetPixel(int x, int y, const Color& color);
    // byteCount must be the buffer size: smaller is a programming error,
    // larger raises zv::ArgumentException; nothing is written either way.
    void CopyRawData(const void* data, size_t byteCount);
    // Exchanges memory rows top to bottom; the up-flow flag stays.
    // zv::NotImplementedException for formats of other than 1 or 4 bytes.
    void FlipVertical();
    // Same size, format, byte count and bytes; the up-flow flag is not
    // compared.
    bool Equals(const Bitmap* other) const;

    // Copies sourceRect of source to destRect of this bitmap, converting
    // between the six byte formats, multiplying by mulColor (8-bit products
    // divide by 256) and, with alphaBlend, blending by alpha. Both
    // rectangles are clipped to their bitmaps; no scaling. Unknown and the
    // float format raise zv::InvalidFormatException; an A1 destination
    // takes nothing.
    void BitBlt(const Rect& destRect, const Bitmap* source, const Rect& sourceRect, const Color& mulColor,
                bool alphaBlend);
    // The destination reaches from (x, y) to the right and bottom edges.
    void BitBlt(int x, int y, const Bitmap* source, const Rect& sourceRect, const Color& mulColor, bool alphaBlend);

    // Writes a PNG file of R8G8B8A8, B8G8R8A8 or B8G8R8X8 pixels (X as
    // opaque); other formats raise zv::InvalidFormatException, a file that
    // cannot be written zv::IOException.
    void Save(const char* filePath) const;

    // The serialised form of the whole bitmap or of a rectangle clipped to
    // it; the header carries the clipped size, so the block reads back. A
    // bitmap with a pitch serialises whole rows only
    // (zv::NotImplementedException for a narrower rectangle).
    size_t GetSerializeSize() const;
    size_t GetSerializeSize(const Rect& rect) const;
    void Serialize(void* buffer) const;
    void Serialize(void* buffer, const Rect& rect) const;
    void GetSerializeHeader(void* header) const;
    // Reads a serialised block: with refer the pixels stay in the block,
    // which must outlive the bitmap; otherwise they are copied. A header
    // that names no format, a negative size or a byte count that disagrees
    // with the size raises zv::InvalidFormatException.
    void Deserialize(const void* block, bool refer);
    // A header and pixel data apart; only referring is implemented.
    void Deserialize(const void* header, void* pixelData, size_t byteCount, bool refer);

    // Bytes per pixel (A1 counts one); 0 for Unknown and unnamed values.
    static size_t GetPixelFormatByteCount(PixelFormat format);
    // Times width × height; negative sizes raise zv::ArgumentException, a
    // product that does not fit zv::OverflowException.
    static size_t GetPixelFormatByteCount(PixelFormat format, const Size& size);
    // Copies equal formats and swaps red and blue from R8G8B8A8 to B8G8R8A8
    // and from B8G8R8A8 or B8G8R8X8 to R8G8B8A8 (the X byte becomes alpha);
    // other pairs raise zv::InvalidFormatException. An input shorter than
    // the output raises zv::ArgumentException. Nothing is written on error.
    static void ConvertPixelFormat(const uint8_t* input, size_t inputByteCount, PixelFormat inputFormat,
                                   uint8_t* output, size_t outputByteCount, PixelFormat outputFormat);

private:
    void LoadPng(Stream* stream);
    // The rows of rect (clipped) and the byte count of its serialised form.
    Rect ClipToBitmap(const Rect& rect) const;
    size_t GetSerializedRowByteCount(const Rect& clipped) const;
    void SetFromHeader(const void* header, size_t byteCount);

    ByteBuffer mBitmapData;
    Size mSize;
    int mPitch = 0;
    PixelFormat mFormat;
    bool mUpFlow = false;
};

}  // namespace zv
