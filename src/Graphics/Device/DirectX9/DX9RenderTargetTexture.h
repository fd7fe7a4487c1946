#pragma once

#include "Device/DirectX9/DX9ReadBackLock.h"
#include "Device/DirectX9/DX9TextureBase.h"

namespace zv {
namespace Driver {

// A colour target in the default pool that can also be sampled; a device
// reset re-creates it empty.
class DX9RenderTargetTexture : public DX9TextureBase
{
public:
    // R8G8B8A8 and R8G8B8X8 are taken as their B8G8R8 forms, which every
    // adapter renders to.
    DX9RenderTargetTexture(DX9GraphicsDevice* device, const Size& size, TextureFormat format, uint32_t mipLevels);
    ~DX9RenderTargetTexture() override;

    void OnLostDevice() override;
    void OnResetDevice() override;
    TextureType GetTextureType() const override { return TextureType::RenderTarget; }
    TextureFormat GetTextureFormat() const override { return mFormat; }
    const Size& GetSize() const override { return mSize; }
    const Size& GetRealSize() const override { return mRealSize; }
    void SetSamplerState(const SamplerState& state) override { mSamplerState = state; }
    void SetSubData(const Point& point, const void* data, size_t dataBytes, const Size& dataBitmapSize) override;
    Bitmap* Lock() override;
    void Unlock() override;

    IDirect3DTexture9* GetIDirect3DTexture9() override { return mTexture; }
    IDirect3DSurface9* GetIDirect3DSurface9() override { return mSurface; }
    const SamplerState& GetSamplerState() const override { return mSamplerState; }

private:
    void Create();
    void ReleaseResources();

    IDirect3DTexture9* mTexture = nullptr;
    IDirect3DSurface9* mSurface = nullptr;
    TextureFormat mFormat;
    Size mSize;
    Size mRealSize;
    uint32_t mMipLevels;
    SamplerState mSamplerState;
    detail::ReadBackLock mLock;
};

}  // namespace Driver
}  // namespace zv
