/*
 * Declares a texture that can serve only as a depth target: it offers a surface but no
 * IDirect3DTexture9. The surface comes and goes with the device, while size and formats persist.
 */
#pragma once

#include "Device/DirectX9/DX9TextureBase.h"

namespace zv {
namespace Driver {

// A depth-stencil surface in the default pool; the CPU cannot see it.
class DX9DepthBuffer : public DX9TextureBase
{
public:
    DX9DepthBuffer(DX9GraphicsDevice* device, const Size& size, TextureFormat format);
    ~DX9DepthBuffer() override;

    void OnLostDevice() override;
    void OnResetDevice() override;
    TextureType GetTextureType() const override { return TextureType::DepthBuffer; }
    TextureFormat GetTextureFormat() const override { return mFormat; }
    const Size& GetSize() const override { return mSize; }
    const Size& GetRealSize() const override { return mSize; }
    void SetSamplerState(const SamplerState& state) override;
    void SetSubData(const Point& point, const void* data, size_t dataBytes, const Size& dataBitmapSize) override;
    Bitmap* Lock() override;
    // Throws just as Lock does, since no lock can be outstanding.
    void Unlock() override;

    IDirect3DTexture9* GetIDirect3DTexture9() override { return nullptr; }
    // Null between OnLostDevice and a successful OnResetDevice; the caller gets no reference of
    // its own.
    IDirect3DSurface9* GetIDirect3DSurface9() override { return mSurface; }
    const SamplerState& GetSamplerState() const override;

private:
    void Create();

    IDirect3DSurface9* mSurface = nullptr;
    // Read back from the created surface, so it may differ from mRequestedFormat, which Create
    // passes to Direct3D each time.
    TextureFormat mFormat;
    TextureFormat mRequestedFormat;
    Size mSize;
};

}  // namespace Driver
}  // namespace zv
