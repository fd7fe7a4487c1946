#pragma once

#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/SamplerState.h"

#include <d3d9.h>

namespace zv {
namespace Driver {

class DX9GraphicsDevice;

// What the Direct3D 9 textures share: the device and the surfaces the
// renderer binds.
class DX9TextureBase : public ITexture
{
public:
    explicit DX9TextureBase(DX9GraphicsDevice* device) : mDevice(device) {}

    // Null for depth and back buffers.
    virtual IDirect3DTexture9* GetIDirect3DTexture9() = 0;
    // Level 0, as the renderer binds it.
    virtual IDirect3DSurface9* GetIDirect3DSurface9() = 0;
    // zv::InvalidOperationException for depth and back buffers.
    virtual const SamplerState& GetSamplerState() const = 0;

protected:
    DX9GraphicsDevice* GetDevice() const { return mDevice; }

private:
    DX9GraphicsDevice* mDevice;
};

namespace detail {

// The pixels of a locked surface as a bitmap of packed rows: borrowed when
// the surface's rows are packed already, copied otherwise. Unlock writes a
// copy back when asked to.
class LockedPixels
{
public:
    LockedPixels() = default;
    LockedPixels(const LockedPixels&) = delete;
    LockedPixels& operator=(const LockedPixels&) = delete;

    Bitmap* Map(const D3DLOCKED_RECT& locked, const Size& size, PixelFormat format);
    void Unmap(bool writeBack);
    bool IsMapped() const { return mBitmap != nullptr; }

private:
    RefPtr<Bitmap> mBitmap;
    BYTE* mBits = nullptr;
    int mPitch = 0;
    bool mCopied = false;
};

// The pixel format of a texture format that the CPU can see;
// zv::InvalidOperationException for the others.
PixelFormat CpuPixelFormat(TextureFormat format);

}  // namespace detail

}  // namespace Driver
}  // namespace zv
