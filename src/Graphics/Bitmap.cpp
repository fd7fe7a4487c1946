/*
 * Keeps pixels in a byte buffer described by size, format, pitch and row direction, and fills,
 * flips, blits, converts, saves and serialises them. Row loops step by GetRowByteCount, where a
 * pitch of 0 means packed rows, so these fields must change together with the buffer. Blits clip
 * both rectangles, then pick a TransferPixels instance by the format pair or hand coverage masks
 * to SolidMaskBlender. Serialised blocks carry the same fields ahead of the pixels, and ReadHeader
 * checks them against the byte count before Deserialize changes the bitmap.
 */
#include "Graphics/Bitmap.h"

#include "Base/Assert.h"
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/FileOpenMode.h"
#include "IO/FileStream.h"
#include "PixelAccessor.h"
#include "PngFile.h"
#include "SolidMaskBlender.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace zv {
namespace {

// Bytes per pixel by format value; A1 counts one byte, as its creators
// size it.
constexpr size_t kBytesPerPixel[PixelFormat::Count] = {0, 1, 1, 4, 4, 4, 4, 16};

bool IsNamedFormat(int32_t format)
{
    return format >= 0 && format < PixelFormat::Count;
}

bool IsFourByteFormat(PixelFormat format)
{
    return format == PixelFormat::R8G8B8A8 || format == PixelFormat::R8G8B8X8 || format == PixelFormat::B8G8R8A8 ||
           format == PixelFormat::B8G8R8X8;
}

// The bytes of one pixel of colour in a four-byte format, in memory order.
void StorePixel(uint8_t* pixel, PixelFormat format, const Color& color)
{
    // For r 1, g 2, b 3, a 4 a blue-first format stores 3, 2, 1, 4 and the others 1, 2, 3, 4. Byte
    // 3 takes the alpha in the X8 formats too.
    const bool blueFirst = format == PixelFormat::B8G8R8A8 || format == PixelFormat::B8G8R8X8;
    pixel[0] = blueFirst ? color.b : color.r;
    pixel[1] = color.g;
    pixel[2] = blueFirst ? color.r : color.b;
    pixel[3] = color.a;
}

// Multiplies byte counts and throws on overflow. A wrapped product would pass the later length
// checks with too small a number, and the row loops would then run past the buffer.
size_t CheckedMultiply(size_t a, size_t b)
{
    size_t product = 0;
    if (__builtin_mul_overflow(a, b, &product)) {
        ZV_THROW(OverflowException());
    }
    return product;
}

// The shortest row that holds width pixels of the format.
size_t MinimumRowByteCount(PixelFormat format, int width)
{
    if (format == PixelFormat::A1) {
        // Rounds bits up to whole bytes: 8 pixels need 1 byte, 9 need 2. The width is widened
        // first, so adding 7 cannot overflow an int.
        return (static_cast<size_t>(width) + 7) / 8;
    }
    return CheckedMultiply(Bitmap::GetPixelFormatByteCount(format), static_cast<size_t>(width));
}

void CheckSize(const Size& size)
{
    if (size.width < 0 || size.height < 0) {
        ZV_THROW(ArgumentException("size %d x %d", size.width, size.height));
    }
}

// Copies bytes instead of writing through an int pointer, because the byte count of a block sits
// at offset 17, which is not aligned. The value is stored in the machine's own byte order.
void WriteInt32(uint8_t* at, int32_t value)
{
    std::memcpy(at, &value, sizeof(value));
}

int32_t ReadInt32(const uint8_t* at)
{
    int32_t value = 0;
    std::memcpy(&value, at, sizeof(value));
    return value;
}

// The fields of a serialisation header, checked against the byte count of
// its pixel data before a bitmap takes them.
struct HeaderFields
{
    Size size;
    int32_t pitch = 0;
    int32_t format = 0;
    bool upFlow = false;
};

// Reads width, height, pitch and format at offsets 0, 4, 8 and 12 and the direction flag at 16,
// and throws InvalidFormatException unless they describe exactly byteCount bytes. A 10 by 4
// R8G8B8A8 image needs 160 bytes with pitch 0 and 192 with pitch 48; a pitch of 32 is refused
// because a row takes 40.
HeaderFields ReadHeader(const void* header, size_t byteCount)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(header);
    HeaderFields fields;
    fields.size = Size(ReadInt32(bytes), ReadInt32(bytes + 4));
    fields.pitch = ReadInt32(bytes + 8);
    fields.format = ReadInt32(bytes + 12);
    fields.upFlow = bytes[16] != 0;
    if (!IsNamedFormat(fields.format) || fields.size.width < 0 || fields.size.height < 0 || fields.pitch < 0) {
        ZV_THROW(InvalidFormatException());
    }
    size_t expected = 0;
    try {
        const size_t minimumRow = MinimumRowByteCount(fields.format, fields.size.width);
        if (fields.pitch > 0 && static_cast<size_t>(fields.pitch) < minimumRow) {
            ZV_THROW(InvalidFormatException());
        }
        const size_t row = fields.pitch > 0 ? static_cast<size_t>(fields.pitch)
                                            : Bitmap::GetPixelFormatByteCount(fields.format) *
                                                  static_cast<size_t>(fields.size.width);
        expected = CheckedMultiply(row, static_cast<size_t>(fields.size.height));
    } catch (const OverflowException&) {
        ZV_THROW(InvalidFormatException());
    }
    if (expected != byteCount) {
        ZV_THROW(InvalidFormatException());
    }
    return fields;
}

using detail::A1Pixels;
using detail::A8Pixels;
using detail::B8G8R8A8Pixels;
using detail::B8G8R8X8Pixels;
using detail::R8G8B8A8Pixels;
using detail::R8G8B8X8Pixels;

// One side of a blit: the memory rows and the clipped rectangle they serve.
struct BlitSide
{
    const uint8_t* data;
    size_t rowByteCount;
    Rect rect;
    bool upFlow;

    // Memory row of rectangle row i; up-flow bitmaps count from the bottom.
    const uint8_t* Row(int i) const
    {
        // With y 2 and height 3, rectangle row 0 is memory row 2, or 4 when up-flow.
        const int row = upFlow ? rect.y + rect.height - 1 - i : rect.y + i;
        return data + static_cast<size_t>(row) * rowByteCount;
    }
};

struct BlitJob
{
    BlitSide dest;
    BlitSide source;
    Color mulColor;
    bool alphaBlend;
};

// The single transfer loop; the accessors are all that differ between the
// format pairs. 8-bit products divide by 256.
template<typename TDest, typename TSource>
void TransferPixels(const BlitJob& job)
{
    const uint32_t ma = job.mulColor.a;
    const uint32_t mr = job.mulColor.r;
    const uint32_t mg = job.mulColor.g;
    const uint32_t mb = job.mulColor.b;
    const int width = job.source.rect.width;
    const int height = job.source.rect.height;
    const int sourceX = job.source.rect.x;
    const int destX = job.dest.rect.x;
    for (int i = 0; i < height; ++i) {
        const uint8_t* sourceRow = job.source.Row(i);
        uint8_t* destRow = const_cast<uint8_t*>(job.dest.Row(i));
        for (int j = 0; j < width; ++j) {
            const uint32_t s = TSource::Read(sourceRow, sourceX + j);
            const uint32_t sa = s >> 24;
            const uint32_t sr = (s >> 16) & 0xFF;
            const uint32_t sg = (s >> 8) & 0xFF;
            const uint32_t sb = s & 0xFF;
            if (!job.alphaBlend) {
                // Dividing by 256 instead of 255 loses a little: 255 * 255 >> 8 is 254, so a white
                // multiplier still lowers a channel of 255 by one.
                TDest::Write(destRow, destX + j,
                             detail::PackArgb((ma * sa) >> 8, (mr * sr) >> 8, (mg * sg) >> 8, (mb * sb) >> 8));
                continue;
            }
            // A transparent source pixel leaves the destination as it was. Skipping it here also
            // keeps the empty-destination rule below from painting it at full strength.
            if (sa == 0) {
                continue;
            }
            const uint32_t d = TDest::Read(destRow, destX + j);
            const uint32_t da = d >> 24;
            // An empty destination takes the source at full strength.
            const uint32_t alpha = (ma * (da == 0 ? 255 : sa)) >> 8;
            // alpha and keep add up to 255, so no channel can exceed a byte. With ma 255, sa 128
            // and da not 0, alpha is 127 and keep 128; a red of 100 under mr 255 over a red of 200
            // gives 100 + 49 = 149.
            const uint32_t keep = 255 - alpha;
            const uint32_t r = ((((d >> 16) & 0xFF) * keep) >> 8) + ((((mr * sr) >> 8) * alpha) >> 8);
            const uint32_t g = ((((d >> 8) & 0xFF) * keep) >> 8) + ((((mg * sg) >> 8) * alpha) >> 8);
            const uint32_t b = (((d & 0xFF) * keep) >> 8) + ((((mb * sb) >> 8) * alpha) >> 8);
            TDest::Write(destRow, destX + j, detail::PackArgb(std::min<uint32_t>(da + alpha, 255), r, g, b));
        }
    }
}

using TransferFunction = void (*)(const BlitJob&);

// Holds one row of the dispatch table, for a single destination accessor. The entries must follow
// the PixelFormat values from A1 to B8G8R8X8, because BitBlt indexes them with the format minus
// A1.
template<typename TDest>
struct TransfersInto
{
    static constexpr TransferFunction bySource[6] = {
        &TransferPixels<TDest, A1Pixels>,       &TransferPixels<TDest, A8Pixels>,
        &TransferPixels<TDest, R8G8B8A8Pixels>, &TransferPixels<TDest, R8G8B8X8Pixels>,
        &TransferPixels<TDest, B8G8R8A8Pixels>, &TransferPixels<TDest, B8G8R8X8Pixels>,
    };
};

// By destination format, then by source format, from A1 on.
const TransferFunction* const kTransfers[6] = {
    TransfersInto<A1Pixels>::bySource,       TransfersInto<A8Pixels>::bySource,
    TransfersInto<R8G8B8A8Pixels>::bySource, TransfersInto<R8G8B8X8Pixels>::bySource,
    TransfersInto<B8G8R8A8Pixels>::bySource, TransfersInto<B8G8R8X8Pixels>::bySource,
};

bool HasAccessor(PixelFormat format)
{
    return format >= PixelFormat::A1 && format <= PixelFormat::B8G8R8X8;
}

// The format pairs ConvertPixelFormat takes besides equal formats: the
// first and third bytes change places.
struct SwapPair
{
    int32_t input;
    int32_t output;
};
constexpr SwapPair kRedBlueSwaps[] = {
    {PixelFormat::R8G8B8A8, PixelFormat::B8G8R8A8},
    {PixelFormat::B8G8R8A8, PixelFormat::R8G8B8A8},
    {PixelFormat::B8G8R8X8, PixelFormat::R8G8B8A8},
};

}  // namespace

Bitmap::Bitmap() = default;

Bitmap::Bitmap(const Size& size, PixelFormat format, bool upFlow)
    : mBitmapData(GetPixelFormatByteCount(format, size), true), mSize(size), mFormat(format), mUpFlow(upFlow)
{
}

Bitmap::Bitmap(ByteBuffer buffer, const Size& size, PixelFormat format) : Bitmap(buffer, size, format, false) {}

Bitmap::Bitmap(const ByteBuffer& buffer, const Size& size, PixelFormat format, bool upFlow)
    : mSize(size), mFormat(format), mUpFlow(upFlow)
{
    // Every operation walks the size's rows; a shorter buffer would be read
    // past its end.
    if (buffer.GetSize() < GetPixelFormatByteCount(format, size)) {
        ZV_THROW(ArgumentException("buffer of %zu bytes", buffer.GetSize()));
    }
    mBitmapData = buffer;
}

Bitmap::Bitmap(void* data, const Size& size, PixelFormat format) : mSize(size), mFormat(format)
{
    mBitmapData.Attach(data, GetPixelFormatByteCount(format, size));
}

Bitmap::Bitmap(void* data, const Size& size, PixelFormat format, int pitch, bool upFlow)
    : mSize(size), mFormat(format), mUpFlow(upFlow)
{
    CheckSize(size);
    // Rejects a pitch too short for a row: 10 pixels of R8G8B8A8 need 40 bytes, 10 of A1 need 2.
    // Unlike Borrow, this constructor wants a positive pitch for an empty size too.
    if (pitch <= 0 || static_cast<size_t>(pitch) < MinimumRowByteCount(format, size.width)) {
        ZV_THROW(ArgumentException("pitch %d", pitch));
    }
    mPitch = pitch;
    mBitmapData.Attach(data, CheckedMultiply(static_cast<size_t>(pitch), static_cast<size_t>(size.height)));
}

// Points an existing bitmap at other memory. The checks and the byte count come before Attach, so
// a refused size or pitch leaves the bitmap as it was. An empty size ignores data and pitch,
// attaches null and sets the pitch to 0.
void Bitmap::Borrow(void* data, const Size& size, PixelFormat format, int pitch, bool upFlow)
{
    CheckSize(size);
    const bool empty = size.width == 0 || size.height == 0;
    if (!empty && (pitch <= 0 || static_cast<size_t>(pitch) < MinimumRowByteCount(format, size.width))) {
        ZV_THROW(ArgumentException("pitch %d", pitch));
    }
    const size_t byteCount =
        empty ? 0 : CheckedMultiply(static_cast<size_t>(pitch), static_cast<size_t>(size.height));
    mBitmapData.Attach(empty ? nullptr : data, byteCount);
    mSize = size;
    mFormat = format;
    mPitch = empty ? 0 : pitch;
    mUpFlow = upFlow;
}

Bitmap::Bitmap(Stream* stream)
{
    if (stream == nullptr) {
        ZV_THROW(ArgumentException("stream is null"));
    }
    LoadPng(stream);
}

Bitmap::Bitmap(const char* filePath)
{
    if (filePath == nullptr) {
        ZV_THROW(ArgumentException("filePath is null"));
    }
    RefPtr<FileStream> file = FileStream::Create(filePath, FileOpenMode::Read);
    LoadPng(file.Get());
}

Bitmap::~Bitmap() = default;

// Decodes the stream and takes pixels, size and format from the decoder. It does not set mPitch or
// mUpFlow, so it relies on being called from a constructor, where both still have their initial
// values.
void Bitmap::LoadPng(Stream* stream)
{
    PngFile png;
    if (!png.Load(stream, false)) {
        ZV_THROW(InvalidFormatException());
    }
    mBitmapData = png.GetPixels();
    mSize = Size(png.GetWidth(), png.GetHeight());
    mFormat = png.GetPixelFormat();
}

// Gives the distance between rows in memory. Without a pitch, rows are packed at the counted bytes
// per pixel, so a packed A1 row takes one byte per pixel, not one bit.
size_t Bitmap::GetRowByteCount() const
{
    if (mPitch > 0) {
        return static_cast<size_t>(mPitch);
    }
    return GetPixelFormatByteCount(mFormat) * static_cast<size_t>(mSize.width);
}

void Bitmap::Clear(const Color& color)
{
    // Clears the whole buffer at once, padding included, whatever the format. Other colours are
    // written pixel by pixel and leave padding alone; with them, A1 and A8 bitmaps stay unchanged
    // and formats without four-byte pixels throw.
    if (color == Color::Transparent) {
        mBitmapData.Clear();
        return;
    }
    if (mFormat == PixelFormat::A1 || mFormat == PixelFormat::A8) {
        return;
    }
    if (!IsFourByteFormat(mFormat)) {
        ZV_THROW(NotImplementedException());
    }
    uint8_t pixel[4];
    StorePixel(pixel, mFormat, color);
    const size_t rowBytes = GetRowByteCount();
    uint8_t* data = mBitmapData.GetData();
    for (int y = 0; y < mSize.height; ++y) {
        uint8_t* row = data + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < mSize.width; ++x) {
            std::memcpy(row + x * 4, pixel, 4);
        }
    }
}

void Bitmap::FillAlpha(uint8_t alpha)
{
    if (mFormat != PixelFormat::R8G8B8A8 && mFormat != PixelFormat::B8G8R8A8 && mFormat != PixelFormat::B8G8R8X8) {
        ZV_THROW(InvalidFormatException());
    }
    const size_t rowBytes = GetRowByteCount();
    uint8_t* data = mBitmapData.GetData();
    for (int y = 0; y < mSize.height; ++y) {
        uint8_t* row = data + static_cast<size_t>(y) * rowBytes;
        for (int x = 0; x < mSize.width; ++x) {
            row[x * 4 + 3] = alpha;
        }
    }
}

void Bitmap::SetPixel(int x, int y, const Color& color)
{
    ZV_ASSERT(0 <= x && x < mSize.width);
    ZV_ASSERT(0 <= y && y < mSize.height);
    ZV_ASSERT(IsFourByteFormat(mFormat));
    // Repeats the assertions as a plain test, so that a call outside the bitmap or on another
    // format writes nothing where assertions do not stop it.
    if (x < 0 || x >= mSize.width || y < 0 || y >= mSize.height || !IsFourByteFormat(mFormat)) {
        return;
    }
    // y counts from the top of the picture: in an up-flow bitmap of height 10, y 0 is memory row
    // 9.
    const int row = mUpFlow ? mSize.height - 1 - y : y;
    uint8_t* data = mBitmapData.GetData();
    StorePixel(data + static_cast<size_t>(row) * GetRowByteCount() + static_cast<size_t>(x) * 4, mFormat, color);
}

void Bitmap::CopyRawData(const void* data, size_t byteCount)
{
    ZV_ASSERT(mBitmapData.GetSize() <= byteCount);
    if (byteCount < mBitmapData.GetSize()) {
        return;
    }
    mBitmapData.Copy(data, byteCount);
}

void Bitmap::FlipVertical()
{
    const size_t bytesPerPixel = GetPixelFormatByteCount(mFormat);
    if (bytesPerPixel != 1 && bytesPerPixel != 4) {
        ZV_THROW(NotImplementedException());
    }
    const size_t rowBytes = GetRowByteCount();
    uint8_t* data = mBitmapData.GetData();
    // Exchanges memory rows from the outside in, so an odd middle row stays: of 5 rows, 0 swaps
    // with 4 and 1 with 3. mUpFlow is not changed.
    for (int i = 0; i < mSize.height / 2; ++i) {
        uint8_t* top = data + static_cast<size_t>(i) * rowBytes;
        uint8_t* bottom = data + static_cast<size_t>(mSize.height - 1 - i) * rowBytes;
        std::swap_ranges(top, top + rowBytes, bottom);
    }
}

// Compares raw bytes, so row padding counts: two bitmaps with the same pixels but different
// padding bytes are unequal. The row direction takes no part.
bool Bitmap::Equals(const Bitmap* other) const
{
    if (other == nullptr || mSize != other->mSize || mFormat != other->mFormat ||
        GetByteCount() != other->GetByteCount()) {
        return false;
    }
    // memcmp is skipped for empty bitmaps, whose data pointer may be null after Borrow.
    return GetByteCount() == 0 ||
           std::memcmp(mBitmapData.GetConstData(), other->mBitmapData.GetConstData(), GetByteCount()) == 0;
}

void Bitmap::BitBlt(const Rect& destRect, const Bitmap* source, const Rect& sourceRect, const Color& mulColor,
                    bool alphaBlend)
{
    if (source == nullptr) {
        ZV_THROW(ArgumentException("source is null"));
    }
    if (!HasAccessor(mFormat) || !HasAccessor(source->mFormat)) {
        ZV_THROW(InvalidFormatException());
    }
    Rect dest = destRect;
    dest.Clip(Rect(0, 0, mSize.width, mSize.height));
    Rect from = sourceRect;
    from.Clip(Rect(0, 0, source->mSize.width, source->mSize.height));
    // The clippings are independent: a destination moved onto the bitmap
    // keeps the source's first columns and loses its far side.
    from.width = std::min(from.width, dest.width);
    from.height = std::min(from.height, dest.height);
    // Comes after the format test, so an unsupported format throws even when nothing is left to
    // draw. An A1 destination is accepted but stays as it was.
    if (from.width <= 0 || from.height <= 0 || mFormat == PixelFormat::A1) {
        return;
    }
    BlitJob job;
    job.dest = BlitSide{mBitmapData.GetData(), GetRowByteCount(), dest, mUpFlow};
    job.source = BlitSide{source->mBitmapData.GetConstData(), source->GetRowByteCount(), from, source->mUpFlow};
    if (alphaBlend && source->mFormat == PixelFormat::A8 && IsFourByteFormat(mFormat)) {
        // A solid colour through a coverage mask: text and masks, the common
        // blended blit, have a loop of their own.
        const detail::SolidMaskBlender blender(
            mulColor, mFormat == PixelFormat::B8G8R8A8 || mFormat == PixelFormat::B8G8R8X8,
            mFormat == PixelFormat::R8G8B8X8 || mFormat == PixelFormat::B8G8R8X8);
        for (int i = 0; i < from.height; ++i) {
            blender.BlendRow(const_cast<uint8_t*>(job.dest.Row(i)) + static_cast<size_t>(dest.x) * 4,
                             job.source.Row(i) + from.x, from.width);
        }
        return;
    }
    job.mulColor = mulColor;
    job.alphaBlend = alphaBlend;
    kTransfers[mFormat - PixelFormat::A1][source->mFormat - PixelFormat::A1](job);
}

void Bitmap::BitBlt(int x, int y, const Bitmap* source, const Rect& sourceRect, const Color& mulColor,
                    bool alphaBlend)
{
    // The far edges are the bitmap's; a start left of or above it moves to
    // 0 here, so that the extent cannot overflow.
    const int left = std::max(x, 0);
    const int top = std::max(y, 0);
    BitBlt(Rect(left, top, mSize.width - left, mSize.height - top), source, sourceRect, mulColor, alphaBlend);
}

void Bitmap::Save(const char* filePath) const
{
    if (filePath == nullptr) {
        ZV_THROW(ArgumentException("filePath is null"));
    }
    if (mFormat != PixelFormat::R8G8B8A8 && mFormat != PixelFormat::B8G8R8A8 && mFormat != PixelFormat::B8G8R8X8) {
        ZV_THROW(InvalidFormatException());
    }
    const size_t outRowBytes = static_cast<size_t>(mSize.width) * 4;
    ByteBuffer pixels(GetPixelFormatByteCount(PixelFormat::R8G8B8A8, mSize), false);
    const size_t rowBytes = GetRowByteCount();
    uint8_t* out = pixels.GetData();
    for (int y = 0; y < mSize.height; ++y) {
        // Goes row by row so that padding is left out: the input count is the packed row length,
        // not the pitch.
        ConvertPixelFormat(mBitmapData.GetConstData() + static_cast<size_t>(y) * rowBytes, outRowBytes, mFormat,
                           out + static_cast<size_t>(y) * outRowBytes, outRowBytes, PixelFormat::R8G8B8A8);
    }
    if (mFormat == PixelFormat::B8G8R8X8) {
        // The conversion copies the unused X byte into alpha, so alpha is set to opaque here;
        // otherwise the saved picture could come out transparent.
        for (size_t i = 3; i < pixels.GetSize(); i += 4) {
            out[i] = 0xFF;
        }
    }
    PngFile::Save(filePath, pixels, mSize, mUpFlow);
}

// Reduces an empty result to 0 by 0, so callers can cast width and height to size_t without a
// negative value turning huge.
Rect Bitmap::ClipToBitmap(const Rect& rect) const
{
    Rect clipped = rect;
    clipped.Clip(Rect(0, 0, mSize.width, mSize.height));
    if (clipped.width <= 0 || clipped.height <= 0) {
        return Rect(clipped.x, clipped.y, 0, 0);
    }
    return clipped;
}

// Length of one row in a serialised block. Packed rows can be cut to the rectangle's columns, but
// a pitched row is stored with its full pitch, so a non-empty rectangle narrower than the bitmap
// throws.
size_t Bitmap::GetSerializedRowByteCount(const Rect& clipped) const
{
    if (mPitch == 0) {
        return GetPixelFormatByteCount(mFormat) * static_cast<size_t>(clipped.width);
    }
    // Padded rows (bit images among them) travel whole.
    if (clipped.width != 0 && (clipped.x != 0 || clipped.width != mSize.width)) {
        ZV_THROW(NotImplementedException());
    }
    return clipped.width == 0 ? 0 : static_cast<size_t>(mPitch);
}

size_t Bitmap::GetSerializeSize() const
{
    return GetSerializeSize(Rect(0, 0, mSize.width, mSize.height));
}

// Tells how large a buffer Serialize needs for the same rectangle: for 10 by 4 packed R8G8B8A8
// pixels, SerializeDataOffset plus 160.
size_t Bitmap::GetSerializeSize(const Rect& rect) const
{
    const Rect clipped = ClipToBitmap(rect);
    return SerializeDataOffset +
           CheckedMultiply(GetSerializedRowByteCount(clipped), static_cast<size_t>(clipped.height));
}

void Bitmap::Serialize(void* buffer) const
{
    Serialize(buffer, Rect(0, 0, mSize.width, mSize.height));
}

// Writes the header, the byte count at offset 17 and then the rows in memory order. The buffer
// must have room for GetSerializeSize of the same rectangle; its length is not known here.
void Bitmap::Serialize(void* buffer, const Rect& rect) const
{
    if (buffer == nullptr) {
        ZV_THROW(ArgumentException("buffer is null"));
    }
    const Rect clipped = ClipToBitmap(rect);
    const size_t rowLength = GetSerializedRowByteCount(clipped);
    const size_t byteCount = CheckedMultiply(rowLength, static_cast<size_t>(clipped.height));
    if (byteCount > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
        ZV_THROW(OverflowException());
    }
    uint8_t* out = static_cast<uint8_t*>(buffer);
    // The header describes the block, so a rectangle's block reads back as
    // a bitmap of the rectangle's size.
    WriteInt32(out, clipped.width);
    WriteInt32(out + 4, clipped.height);
    WriteInt32(out + 8, clipped.width == 0 ? 0 : mPitch);
    WriteInt32(out + 12, mFormat);
    out[16] = mUpFlow ? 1 : 0;
    WriteInt32(out + 17, static_cast<int32_t>(byteCount));
    const size_t rowBytes = GetRowByteCount();
    // Zero for the pitched rows that get copied, since GetSerializedRowByteCount admits them only
    // at full width.
    const size_t columnOffset = GetPixelFormatByteCount(mFormat) * static_cast<size_t>(clipped.x);
    for (int k = 0; k < clipped.height && rowLength > 0; ++k) {
        const uint8_t* row = mBitmapData.GetConstData() + static_cast<size_t>(clipped.y + k) * rowBytes;
        std::memcpy(out + SerializeDataOffset + static_cast<size_t>(k) * rowLength, row + columnOffset, rowLength);
    }
}

// Writes the header alone, without a byte count, for callers who keep the pixels elsewhere and
// pass both to the Deserialize overload that takes a header.
void Bitmap::GetSerializeHeader(void* header) const
{
    if (header == nullptr) {
        ZV_THROW(ArgumentException("header is null"));
    }
    uint8_t* out = static_cast<uint8_t*>(header);
    WriteInt32(out, mSize.width);
    WriteInt32(out + 4, mSize.height);
    WriteInt32(out + 8, mPitch);
    WriteInt32(out + 12, mFormat);
    out[16] = mUpFlow ? 1 : 0;
}

// Reads a block laid out as Serialize writes it. The fields are checked before the bitmap changes,
// so a bad header throws and leaves the old contents. The block's real length is unknown here, so
// it must hold as many bytes as it declares.
void Bitmap::Deserialize(const void* block, bool refer)
{
    if (block == nullptr) {
        ZV_THROW(ArgumentException("block is null"));
    }
    const uint8_t* bytes = static_cast<const uint8_t*>(block);
    const int32_t byteCount = ReadInt32(bytes + SerializeHeaderSize);
    if (byteCount < 0) {
        ZV_THROW(InvalidFormatException());
    }
    const HeaderFields fields = ReadHeader(bytes, static_cast<size_t>(byteCount));
    ByteBuffer data;
    uint8_t* pixels = const_cast<uint8_t*>(bytes + SerializeDataOffset);
    if (refer) {
        // Uses the pixels inside the block, so the block must outlive that use, and writing to the
        // bitmap writes to the block.
        data.Attach(pixels, static_cast<size_t>(byteCount));
    } else {
        data.Alloc(pixels, static_cast<size_t>(byteCount));
    }
    mBitmapData = data;
    mSize = fields.size;
    mPitch = fields.pitch;
    mFormat = fields.format;
    mUpFlow = fields.upFlow;
}

// Takes pixels kept apart from their header and attaches them without a copy, so pixelData must
// stay valid while the bitmap uses it. byteCount has to equal what the header implies.
void Bitmap::Deserialize(const void* header, void* pixelData, size_t byteCount, bool refer)
{
    if (!refer) {
        ZV_THROW(NotImplementedException());
    }
    if (header == nullptr) {
        ZV_THROW(ArgumentException("header is null"));
    }
    const HeaderFields fields = ReadHeader(header, byteCount);
    ByteBuffer data;
    data.Attach(pixelData, byteCount);
    mBitmapData = data;
    mSize = fields.size;
    mPitch = fields.pitch;
    mFormat = fields.format;
    mUpFlow = fields.upFlow;
}

size_t Bitmap::GetPixelFormatByteCount(PixelFormat format)
{
    // An unnamed format counts 0 bytes instead of indexing outside the table.
    return IsNamedFormat(format) ? kBytesPerPixel[format] : 0;
}

size_t Bitmap::GetPixelFormatByteCount(PixelFormat format, const Size& size)
{
    CheckSize(size);
    return CheckedMultiply(CheckedMultiply(GetPixelFormatByteCount(format), static_cast<size_t>(size.width)),
                           static_cast<size_t>(size.height));
}

// Copies equal formats and exchanges bytes 0 and 2 for the listed pairs, so 10 20 30 40 becomes 30
// 20 10 40. outputByteCount sets how much is converted; on the swap path a remainder under four
// bytes is not written.
void Bitmap::ConvertPixelFormat(const uint8_t* input, size_t inputByteCount, PixelFormat inputFormat,
                                uint8_t* output, size_t outputByteCount, PixelFormat outputFormat)
{
    const bool swap = std::any_of(std::begin(kRedBlueSwaps), std::end(kRedBlueSwaps), [&](const SwapPair& pair) {
        return pair.input == inputFormat && pair.output == outputFormat;
    });
    if (inputFormat != outputFormat && !swap) {
        ZV_THROW(InvalidFormatException());
    }
    if (inputByteCount < outputByteCount) {
        ZV_THROW(ArgumentException("input of %zu bytes for %zu", inputByteCount, outputByteCount));
    }
    if (outputByteCount == 0) {
        return;
    }
    if (input == nullptr || output == nullptr) {
        ZV_THROW(ArgumentException("pixel pointer is null"));
    }
    if (!swap) {
        std::memmove(output, input, outputByteCount);
        return;
    }
    for (size_t i = 0; i + 4 <= outputByteCount; i += 4) {
        // Saved first, so that input and output may be the same buffer: output[i] is overwritten
        // before output[i + 2] needs this value.
        const uint8_t first = input[i];
        output[i + 1] = input[i + 1];
        output[i + 3] = input[i + 3];
        output[i] = input[i + 2];
        output[i + 2] = first;
    }
}

}  // namespace zv
