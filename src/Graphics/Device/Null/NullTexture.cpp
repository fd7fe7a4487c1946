/*
 * Keeps a texture's pixels in main memory, with rows laid out at the real width, which may exceed
 * the visible width. Initial data and sub-data arrive as tightly packed rows and are copied row by
 * row into that wider layout, while Lock hands out a bitmap described by the real size. Operations
 * that do not suit the texture's type throw, after the call has been reported to the device.
 */
#include "Device/Null/NullTexture.h"

#include "Base/Exception.h"
#include "Base/Point.h"
#include "Device/Null/CallText.h"
#include "Graphics/Device/Null/NullGraphicsDevice.h"

#include <cstring>
#include <limits>

namespace zv {
namespace Driver {

namespace {

// Gives the bytes needed for a full pixel block, throwing on negative sides or when the product
// does not fit size_t. A zero side gives 0, hence an empty buffer.
size_t PixelBytes(const Size& size, TextureFormat format)
{
    if (size.width < 0 || size.height < 0) {
        ZV_THROW(ArgumentException("A texture of %d x %d pixels.", size.width, size.height));
    }
    const size_t pixel = static_cast<size_t>(Utils::GetTextureFormatByteCount(format));
    const size_t width = static_cast<size_t>(size.width);
    const size_t height = static_cast<size_t>(size.height);
    // Dividing tests the product without computing it. With a 32-bit size_t, 65536 x 65536 is
    // caught because 65536 exceeds 4294967295 / 65536 = 65535. The zero test avoids dividing by
    // zero.
    if (width != 0 && height > std::numeric_limits<size_t>::max() / width) {
        ZV_THROW(OverflowException());
    }
    if (pixel != 0 && width * height > std::numeric_limits<size_t>::max() / pixel) {
        ZV_THROW(OverflowException());
    }
    return width * height * pixel;
}

}  // namespace

NullTexture::NullTexture(NullGraphicsDevice* device, TextureType type, const Size& size, TextureFormat format,
                         const void* initialData, bool backBuffer, const Size& realSize)
    : mDevice(device), mType(type), mSize(size), mRealSize(realSize), mFormat(format), mBackBuffer(backBuffer)
{
    // One side that is too small discards the whole real size. For a size of 100 x 60, a real size
    // of 128 x 64 is kept, but 128 x 32 becomes 100 x 60, not 128 x 60.
    if (mRealSize.width < size.width || mRealSize.height < size.height) {
        mRealSize = size;
    }
    mBytes.Resize(PixelBytes(mRealSize, format), true);
    if (initialData != nullptr && !mBytes.IsEmpty()) {
        const size_t pixel = static_cast<size_t>(Utils::GetTextureFormatByteCount(format));
        const size_t rowBytes = static_cast<size_t>(size.width) * pixel;
        const size_t pitch = static_cast<size_t>(mRealSize.width) * pixel;
        // Source and target rows have different lengths, so one single copy would shear the image.
        // At 4 bytes a pixel, 100 visible and 128 real pixels give rows of 400 and a pitch of 512
        // bytes: row 2 is read at 800 and written at 1024.
        for (int y = 0; y < size.height; ++y) {
            std::memcpy(mBytes.GetData() + static_cast<size_t>(y) * pitch,
                        static_cast<const uint8_t*>(initialData) + static_cast<size_t>(y) * rowBytes, rowBytes);
        }
    }
}

void NullTexture::OnLostDevice()
{
    mDevice->OnDriverCall("Texture.OnLostDevice", "");
}

void NullTexture::OnResetDevice()
{
    mDevice->OnDriverCall("Texture.OnResetDevice", "");
}

void NullTexture::SetSamplerState(const SamplerState& state)
{
    mDevice->OnDriverCall("Texture.SetSamplerState", detail::CallText(state.FilterMode, state.WrapMode));
    if (mType == TextureType::DepthBuffer || mBackBuffer) {
        ZV_THROW(InvalidOperationException("Depth buffers and back buffers have no sampler state."));
    }
    mSamplerState = state;
}

void NullTexture::SetSubData(const Point& point, const void* data, size_t dataBytes, const Size& dataBitmapSize)
{
    mDevice->OnDriverCall("Texture.SetSubData", detail::CallText(point.x, point.y, dataBytes, dataBitmapSize.width,
                                                                 dataBitmapSize.height));
    if (mType != TextureType::Normal) {
        ZV_THROW(InvalidOperationException("Only normal textures take sub-data."));
    }
    // Comparing with the space left, rather than adding position and extent, avoids int overflow
    // for large values. In a texture 100 wide, a block at x = 90 may be 10 wide but not 11. The
    // limit is the visible size, so the padding cannot be written here.
    if (point.x < 0 || point.y < 0 || dataBitmapSize.width < 0 || dataBitmapSize.height < 0 ||
        dataBitmapSize.width > mSize.width - point.x || dataBitmapSize.height > mSize.height - point.y) {
        ZV_THROW(ArgumentException("The block lies outside the texture."));
    }
    const size_t pixel = static_cast<size_t>(Utils::GetTextureFormatByteCount(mFormat));
    const size_t rowBytes = static_cast<size_t>(dataBitmapSize.width) * pixel;
    // Null data is refused even for an empty block, while surplus bytes are accepted and ignored.
    if (data == nullptr || dataBytes < rowBytes * static_cast<size_t>(dataBitmapSize.height)) {
        ZV_THROW(ArgumentException("The block holds fewer bytes than its size needs."));
    }
    const size_t pitch = static_cast<size_t>(mRealSize.width) * pixel;
    uint8_t* target = mBytes.GetData();
    for (int y = 0; y < dataBitmapSize.height; ++y) {
        std::memcpy(target + (static_cast<size_t>(point.y + y) * pitch) + static_cast<size_t>(point.x) * pixel,
                    static_cast<const uint8_t*>(data) + static_cast<size_t>(y) * rowBytes, rowBytes);
    }
}

Bitmap* NullTexture::Lock()
{
    mDevice->OnDriverCall("Texture.Lock", "");
    if (mType == TextureType::DepthBuffer) {
        ZV_THROW(InvalidOperationException("Depth buffers cannot be locked."));
    }
    // The real size is used because it matches the row pitch of mBytes. The member keeps a
    // reference, so the raw pointer returned stays valid until Unlock or another Lock drops it.
    mLockedBitmap = NewObject<Bitmap>(mBytes.GetData(), mRealSize, Utils::TranslatePixelFormat(mFormat));
    return mLockedBitmap.Get();
}

void NullTexture::Unlock()
{
    mDevice->OnDriverCall("Texture.Unlock", "");
    mLockedBitmap = nullptr;
}

// PixelBytes runs first, so a negative or overflowing size throws before any field changes. Any
// padding is given up, as the real size becomes equal to the visible size. This method makes no
// report itself; the swap chain reports its resize.
void NullTexture::Resize(const Size& size)
{
    mBytes.Resize(PixelBytes(size, mFormat), true);
    mSize = size;
    mRealSize = size;
}

}  // namespace Driver
}  // namespace zv
