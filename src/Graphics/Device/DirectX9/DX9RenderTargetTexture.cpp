/*
 * Implements a texture that the device renders to and shaders can sample, along with its level 0
 * surface. Create makes both, from the constructor and again after a device reset, using the size,
 * format and level count kept in the members. Pixels can be read through a lock on a copy but not
 * uploaded.
 */
#include "Device/DirectX9/DX9RenderTargetTexture.h"

#include "Device/DirectX9/DX9Check.h"
#include "Device/DirectX9/DX9GraphicsDevice.h"
#include "Device/DirectX9/DX9Module.h"

namespace zv {
namespace Driver {

namespace {

// The constructor stores the result, so a target requested as R8G8B8A8 reports B8G8R8A8 from then
// on.
TextureFormat RenderableFormat(TextureFormat format)
{
    switch (format) {
    case TextureFormat::R8G8B8A8:
        return TextureFormat::B8G8R8A8;
    case TextureFormat::R8G8B8X8:
        return TextureFormat::B8G8R8X8;
    default:
        return format;
    }
}

}  // namespace

DX9RenderTargetTexture::DX9RenderTargetTexture(DX9GraphicsDevice* device, const Size& size, TextureFormat format,
                                               uint32_t mipLevels)
    : DX9TextureBase(device), mFormat(RenderableFormat(format)), mSize(size), mRealSize(size), mMipLevels(mipLevels)
{
    // Checked before Create, where a negative size would turn into a huge unsigned one.
    if (size.width <= 0 || size.height <= 0) {
        ZV_THROW(ArgumentException("A render target of %d x %d pixels.", size.width, size.height));
    }
    Create();
}

DX9RenderTargetTexture::~DX9RenderTargetTexture()
{
    mLock.Unlock();
    ReleaseResources();
}

void DX9RenderTargetTexture::Create()
{
    IDirect3DDevice9* d3dDevice = GetDevice()->GetIDirect3DDevice9();
    ZV_DX9_CHECK(d3dDevice->CreateTexture(static_cast<UINT>(mSize.width), static_cast<UINT>(mSize.height), mMipLevels,
                                          D3DUSAGE_RENDERTARGET, DX9Module::ToD3DFormat(mFormat), D3DPOOL_DEFAULT,
                                          &mTexture, nullptr));
    try {
        // Size and format are taken from the texture that was made, not from the request.
        D3DSURFACE_DESC desc = {};
        ZV_DX9_CHECK(mTexture->GetLevelDesc(0, &desc));
        mRealSize = Size(static_cast<int>(desc.Width), static_cast<int>(desc.Height));
        // This adds a reference to the surface, which ReleaseResources gives back.
        ZV_DX9_CHECK(mTexture->GetSurfaceLevel(0, &mSurface));
        mFormat = DX9Module::ToTextureFormat(desc.Format);
    } catch (...) {
        ReleaseResources();
        throw;
    }
}

void DX9RenderTargetTexture::ReleaseResources()
{
    ReleaseCom(mSurface);
    ReleaseCom(mTexture);
}

// Direct3D refuses to reset a device while default-pool resources exist, so texture and surface
// must go first. The contents are lost with them.
void DX9RenderTargetTexture::OnLostDevice()
{
    mLock.Unlock();
    ReleaseResources();
}

void DX9RenderTargetTexture::OnResetDevice()
{
    // A null texture is the sign that OnLostDevice released it; otherwise the existing target and
    // its contents are kept.
    if (mTexture == nullptr) {
        Create();
    }
}

void DX9RenderTargetTexture::SetSubData(const Point&, const void*, size_t, const Size&)
{
    ZV_THROW(InvalidOperationException("A render target takes no pixel uploads."));
}

Bitmap* DX9RenderTargetTexture::Lock()
{
    // Between a lost and a reset device mSurface is null, and the lock throws.
    return mLock.Lock(GetDevice()->GetIDirect3DDevice9(), mSurface, mFormat);
}

void DX9RenderTargetTexture::Unlock()
{
    mLock.Unlock();
}

}  // namespace Driver
}  // namespace zv
