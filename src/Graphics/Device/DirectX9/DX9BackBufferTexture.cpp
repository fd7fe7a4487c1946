/*
 * Wraps a surface supplied through Reset, takes size and format from its description and gives the
 * CPU access through mLock. Sampling and pixel uploads throw.
 */
#include "Device/DirectX9/DX9BackBufferTexture.h"

#include "Device/DirectX9/DX9Check.h"
#include "Device/DirectX9/DX9GraphicsDevice.h"
#include "Device/DirectX9/DX9Module.h"

namespace zv {
namespace Driver {

DX9BackBufferTexture::~DX9BackBufferTexture()
{
    mLock.Unlock();
    ReleaseCom(mSurface);
}

void DX9BackBufferTexture::Reset(IDirect3DSurface9* surface)
{
    // The lock concerns the surface about to be dropped, so it has to end first.
    mLock.Unlock();
    // The new surface gains its reference before the old one is released, so passing the surface
    // already held cannot destroy it.
    if (surface != nullptr) {
        surface->AddRef();
    }
    ReleaseCom(mSurface);
    mSurface = surface;
    // After a detach the last known size and format stay in place.
    if (mSurface != nullptr) {
        D3DSURFACE_DESC desc = {};
        if (SUCCEEDED(mSurface->GetDesc(&desc))) {
            mSize = Size(static_cast<int>(desc.Width), static_cast<int>(desc.Height));
            mFormat = DX9Module::ToTextureFormat(desc.Format);
        }
    }
}

void DX9BackBufferTexture::SetSamplerState(const SamplerState&)
{
    ZV_THROW(InvalidOperationException("A back buffer is not sampled."));
}

void DX9BackBufferTexture::SetSubData(const Point&, const void*, size_t, const Size&)
{
    ZV_THROW(InvalidOperationException("A back buffer takes no pixel uploads."));
}

Bitmap* DX9BackBufferTexture::Lock()
{
    return mLock.Lock(GetDevice()->GetIDirect3DDevice9(), mSurface, mFormat);
}

void DX9BackBufferTexture::Unlock()
{
    mLock.Unlock();
}

const SamplerState& DX9BackBufferTexture::GetSamplerState() const
{
    ZV_THROW(InvalidOperationException("A back buffer is not sampled."));
}

}  // namespace Driver
}  // namespace zv
