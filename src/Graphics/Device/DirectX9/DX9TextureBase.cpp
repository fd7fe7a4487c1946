/*
 * Presents a locked Direct3D 9 surface as a bitmap with packed rows. Map borrows the surface's
 * memory when its pitch equals the row size and fills a copy otherwise; Unmap writes such a copy
 * back on request and drops the bitmap. The surface must stay locked from Map to Unmap, because
 * mBits points into it.
 */
#include "Device/DirectX9/DX9TextureBase.h"

#include "Base/Exception.h"
#include "Graphics/TextureFormat.h"

#include <cstring>

namespace zv {
namespace Driver {
namespace detail {

PixelFormat CpuPixelFormat(TextureFormat format)
{
    const PixelFormat pixelFormat = Utils::TranslatePixelFormat(format);
    if (pixelFormat == PixelFormat::Unknown) {
        ZV_THROW(InvalidOperationException("Texture format %d has no pixels the CPU can read.",
                                           static_cast<int>(format)));
    }
    return pixelFormat;
}

Bitmap* LockedPixels::Map(const D3DLOCKED_RECT& locked, const Size& size, PixelFormat format)
{
    const size_t rowBytes = Bitmap::GetPixelFormatByteCount(format) * static_cast<size_t>(size.width);
    mBits = static_cast<BYTE*>(locked.pBits);
    mPitch = locked.Pitch;
    // Five pixels of 4 bytes make rows of 20 bytes: a pitch of 20 lets the bitmap borrow, a pitch
    // of 32 forces the copy.
    if (static_cast<size_t>(locked.Pitch) == rowBytes) {
        mBitmap = NewObject<Bitmap>(locked.pBits, size, format);
        mCopied = false;
    } else {
        mBitmap = NewObject<Bitmap>(size, format);
        BYTE* target = static_cast<BYTE*>(mBitmap->GetBitmapBuffer().GetData());
        for (int y = 0; y < size.height; ++y) {
            std::memcpy(target + rowBytes * y, mBits + static_cast<size_t>(mPitch) * y, rowBytes);
        }
        mCopied = true;
    }
    return mBitmap.Get();
}

void LockedPixels::Unmap(bool writeBack)
{
    // Changes to a borrowed bitmap are in the surface already, so only a copy has anything to
    // write back.
    if (mBitmap && mCopied && writeBack) {
        const Size size = mBitmap->GetSize();
        const size_t rowBytes = Bitmap::GetPixelFormatByteCount(mBitmap->GetPixelFormat()) *
                                static_cast<size_t>(size.width);
        const BYTE* source = static_cast<const BYTE*>(mBitmap->GetBitmapBuffer().GetConstData());
        for (int y = 0; y < size.height; ++y) {
            std::memcpy(mBits + static_cast<size_t>(mPitch) * y, source + rowBytes * y, rowBytes);
        }
    }
    mBitmap = nullptr;
    mBits = nullptr;
    mCopied = false;
}

}  // namespace detail
}  // namespace Driver
}  // namespace zv
