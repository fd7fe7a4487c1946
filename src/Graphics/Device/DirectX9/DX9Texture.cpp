/*
 * Builds a managed-pool Direct3D 9 texture from a size or an image file and gives the CPU access
 * to its level 0. Both constructors ask D3DX for the size the device really needs, which can be
 * larger than the one asked for, and end in TakeSurface, which fetches level 0 and reads back the
 * format in use. SetSubData clips to the asked size, while Lock exposes the real one. An open Lock
 * is remembered in mLocked until Unlock or the destructor closes it.
 */
#include "Device/DirectX9/DX9Texture.h"

#include "Base/Point.h"
#include "Device/DirectX9/DX9Check.h"
#include "Device/DirectX9/DX9GraphicsDevice.h"
#include "Device/DirectX9/DX9Module.h"
#include "Graphics/TextureFormat.h"
#include "ImageSizeLimits.h"

#include <algorithm>
#include <cstring>

namespace zv {
namespace Driver {

namespace {

// A negative int would become a huge UINT, -1 for example 4294967295, so it is refused before the
// cast. Zero passes.
UINT CheckedSide(int side)
{
    if (side < 0) {
        ZV_THROW(ArgumentException("A texture side of %d pixels.", side));
    }
    return static_cast<UINT>(side);
}

}  // namespace

DX9Texture::DX9Texture(DX9GraphicsDevice* device, const Size& size, TextureFormat format, uint32_t mipLevels)
    : DX9TextureBase(device), mSize(size)
{
    IDirect3DDevice9* d3dDevice = device->GetIDirect3DDevice9();
    UINT width = CheckedSide(size.width);
    UINT height = CheckedSide(size.height);
    UINT levels = mipLevels;
    D3DFORMAT d3dFormat = DX9Module::ToD3DFormat(format);
    // D3DX changes width, height, levels and format in place to values the device can create. On a
    // device that needs powers of two, 100 x 60 becomes 128 x 64; mSize keeps 100 x 60 and
    // mRealSize gets the larger pair.
    ZV_DX9_CHECK(DX9Module::D3DXCheckTextureRequirements(d3dDevice, &width, &height, &levels, 0, &d3dFormat,
                                                          D3DPOOL_MANAGED));
    mRealSize = Size(static_cast<int>(width), static_cast<int>(height));
    ZV_DX9_CHECK(d3dDevice->CreateTexture(width, height, levels, 0, d3dFormat, D3DPOOL_MANAGED, &mTexture, nullptr));
    // The destructor does not run for an object whose constructor throws, so the COM pointers have
    // to be released here.
    try {
        TakeSurface();
    } catch (...) {
        ReleaseResources();
        throw;
    }
}

DX9Texture::DX9Texture(DX9GraphicsDevice* device, const void* bytes, size_t byteCount, uint32_t colorKey,
                       uint32_t mipLevels, TextureFormat format)
    : DX9TextureBase(device)
{
    // D3DX takes the length as a 32-bit UINT; a larger count would be cut short by the casts
    // below.
    if (bytes == nullptr || byteCount == 0 || byteCount > 0xFFFFFFFFu) {
        ZV_THROW(ArgumentException("An image file of %u bytes.", static_cast<unsigned>(byteCount)));
    }
    IDirect3DDevice9* d3dDevice = device->GetIDirect3DDevice9();
    D3DXIMAGE_INFO info = {};
    // This reads the image's description without creating a texture, so the dimensions can be
    // checked before D3DX decodes the pixels.
    ZV_DX9_CHECK(DX9Module::D3DXGetImageInfoFromFileInMemory(bytes, static_cast<UINT>(byteCount), &info));
    // D3DX decodes into four-byte pixels, and the managed pool keeps a copy.
    ImageSizeLimits::Check("An", info.Width, info.Height, 4, byteCount);
    // Unknown leaves the choice to the file: the texture then takes the format the image is stored
    // in.
    const D3DFORMAT d3dFormat = format != TextureFormat::Unknown ? DX9Module::ToD3DFormat(format) : info.Format;
    // With D3DX_FILTER_NONE the picture is not stretched when the texture comes out larger than
    // the file's image. It keeps its own pixels, which is why mSize and mRealSize are kept apart.
    ZV_DX9_CHECK(DX9Module::D3DXCreateTextureFromFileInMemoryEx(
        d3dDevice, bytes, static_cast<UINT>(byteCount), info.Width, info.Height, mipLevels, 0, d3dFormat,
        D3DPOOL_MANAGED, D3DX_FILTER_NONE, D3DX_DEFAULT, static_cast<D3DCOLOR>(colorKey), nullptr, nullptr,
        &mTexture));
    try {
        mSize = Size(static_cast<int>(info.Width), static_cast<int>(info.Height));
        UINT width = info.Width;
        UINT height = info.Height;
        UINT levels = mipLevels;
        ZV_DX9_CHECK(DX9Module::D3DXCheckTextureRequirements(d3dDevice, &width, &height, &levels, 0, nullptr,
                                                              D3DPOOL_MANAGED));
        mRealSize = Size(static_cast<int>(width), static_cast<int>(height));
        TakeSurface();
    } catch (...) {
        ReleaseResources();
        throw;
    }
}

DX9Texture::~DX9Texture()
{
    // A lock still open here is closed without writing a copied bitmap back. It needs mTexture, so
    // it comes before the release.
    if (mLocked.IsMapped()) {
        mLocked.Unmap(false);
        mTexture->UnlockRect(0);
    }
    ReleaseResources();
}

void DX9Texture::ReleaseResources()
{
    ReleaseCom(mSurface);
    ReleaseCom(mTexture);
}

void DX9Texture::TakeSurface()
{
    ZV_DX9_CHECK(mTexture->GetSurfaceLevel(0, &mSurface));
    D3DSURFACE_DESC desc = {};
    ZV_DX9_CHECK(mSurface->GetDesc(&desc));
    mFormat = DX9Module::ToTextureFormat(desc.Format);
}

void DX9Texture::SetSubData(const Point& point, const void* data, size_t dataBytes, const Size& dataBitmapSize)
{
    if (dataBitmapSize.width < 0 || dataBitmapSize.height < 0) {
        ZV_THROW(ArgumentException("A block of %d x %d pixels.", dataBitmapSize.width, dataBitmapSize.height));
    }
    const int pixelBytes = Utils::GetTextureFormatByteCount(mFormat);
    if (pixelBytes == 0) {
        ZV_THROW(InvalidOperationException("Texture format %d takes no pixel uploads.", static_cast<int>(mFormat)));
    }
    const size_t sourcePitch = static_cast<size_t>(dataBitmapSize.width) * pixelBytes;
    const size_t needed = sourcePitch * static_cast<size_t>(dataBitmapSize.height);
    // The block is measured before clipping, so one that lies partly or wholly outside the texture
    // must still bring all its bytes.
    if (needed > 0 && (data == nullptr || dataBytes < needed)) {
        ZV_THROW(ArgumentException("A block of %d x %d pixels needs %u bytes; %u were given.", dataBitmapSize.width,
                                   dataBitmapSize.height, static_cast<unsigned>(needed),
                                   static_cast<unsigned>(dataBytes)));
    }
    // The edges are computed in 64 bits because point.x plus the width can exceed an int. A block
    // 5 wide at x = -2 on a texture 100 wide gives left 0 and right 3, so three columns are
    // written.
    const int64_t left = std::max<int64_t>(point.x, 0);
    const int64_t top = std::max<int64_t>(point.y, 0);
    const int64_t right = std::min<int64_t>(static_cast<int64_t>(point.x) + dataBitmapSize.width, mSize.width);
    const int64_t bottom = std::min<int64_t>(static_cast<int64_t>(point.y) + dataBitmapSize.height, mSize.height);
    if (right <= left || bottom <= top) {
        return;
    }
    RECT rect = {static_cast<LONG>(left), static_cast<LONG>(top), static_cast<LONG>(right), static_cast<LONG>(bottom)};
    D3DLOCKED_RECT locked = {};
    ZV_DX9_CHECK(mTexture->LockRect(0, &locked, &rect, 0));
    const size_t rowBytes = static_cast<size_t>(right - left) * pixelBytes;
    const BYTE* source = static_cast<const BYTE*>(data);
    BYTE* target = static_cast<BYTE*>(locked.pBits);
    for (int64_t row = 0; row < bottom - top; ++row) {
        // Both pitches can exceed rowBytes, the surface's through padding and the block's through
        // clipping, so each row is copied separately. pBits already points at the corner of the
        // locked rectangle.
        std::memcpy(target + static_cast<size_t>(locked.Pitch) * row, source + sourcePitch * row, rowBytes);
    }
    mTexture->UnlockRect(0);
}

Bitmap* DX9Texture::Lock()
{
    if (mLocked.IsMapped()) {
        ZV_THROW(InvalidOperationException("The texture is locked already."));
    }
    // Asked for before LockRect, so a format without CPU pixels throws while nothing is locked
    // yet.
    const PixelFormat pixelFormat = detail::CpuPixelFormat(mFormat);
    D3DLOCKED_RECT locked = {};
    ZV_DX9_CHECK(mTexture->LockRect(0, &locked, nullptr, 0));
    try {
        return mLocked.Map(locked, mRealSize, pixelFormat);
    } catch (...) {
        mTexture->UnlockRect(0);
        throw;
    }
}

void DX9Texture::Unlock()
{
    if (!mLocked.IsMapped()) {
        return;
    }
    // The copy goes back through the locked pointer, which is valid only until UnlockRect.
    mLocked.Unmap(true);
    mTexture->UnlockRect(0);
}

}  // namespace Driver
}  // namespace zv
