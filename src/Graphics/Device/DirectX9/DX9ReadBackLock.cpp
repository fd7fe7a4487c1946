/*
 * Gives the CPU a readable copy of a surface that cannot be locked directly. Lock creates a
 * system-memory surface, has the device copy the pixels into it and maps that copy as a bitmap;
 * Unlock takes the steps back.
 */
#include "Device/DirectX9/DX9ReadBackLock.h"

#include "Device/DirectX9/DX9Check.h"

namespace zv {
namespace Driver {
namespace detail {

Bitmap* ReadBackLock::Lock(IDirect3DDevice9* device, IDirect3DSurface9* surface, TextureFormat format)
{
    // The copy's pointer doubles as the locked flag, so each object holds one lock at a time.
    if (mLockedSurface != nullptr) {
        ZV_THROW(InvalidOperationException("The texture is locked already."));
    }
    if (surface == nullptr) {
        ZV_THROW(InvalidOperationException("The texture has no surface while the device is reset."));
    }
    const PixelFormat pixelFormat = CpuPixelFormat(format);
    D3DSURFACE_DESC desc = {};
    ZV_DX9_CHECK(surface->GetDesc(&desc));
    // GetRenderTargetData needs a system-memory target of the same size and format, hence the
    // values from the description.
    ZV_DX9_CHECK(device->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format, D3DPOOL_SYSTEMMEM,
                                                     &mLockedSurface, nullptr));
    try {
        ZV_DX9_CHECK(device->GetRenderTargetData(surface, mLockedSurface));
        D3DLOCKED_RECT locked = {};
        ZV_DX9_CHECK(mLockedSurface->LockRect(&locked, nullptr, D3DLOCK_READONLY));
        try {
            return mPixels.Map(locked, Size(static_cast<int>(desc.Width), static_cast<int>(desc.Height)),
                               pixelFormat);
        } catch (...) {
            mLockedSurface->UnlockRect();
            throw;
        }
    } catch (...) {
        // Gives up the copy after a failure, so that a later Lock is not refused as a second one.
        ReleaseCom(mLockedSurface);
        throw;
    }
}

void ReadBackLock::Unlock()
{
    if (mLockedSurface == nullptr) {
        return;
    }
    // The bitmap is unmapped while the memory behind it is still locked.
    mPixels.Unmap(false);
    mLockedSurface->UnlockRect();
    ReleaseCom(mLockedSurface);
}

}  // namespace detail
}  // namespace Driver
}  // namespace zv
