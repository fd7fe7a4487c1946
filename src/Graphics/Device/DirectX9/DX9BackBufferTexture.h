#pragma once

#include "Device/DirectX9/DX9ReadBackLock.h"
#include "Device/DirectX9/DX9TextureBase.h"

namespace zv {
namespace Driver {

// The swap chain's back buffer seen as a render target. The swap chain
// attaches the device's surface after creation and after every reset.
class DX9BackBufferTexture : public DX9TextureBase
{
public:
    explicit DX9BackBufferTexture(DX9GraphicsDevice* device) : DX9TextureBase(device) {}
    ~DX9BackBufferTexture() override;

    // Takes a reference of its own; null detaches.
    void Reset(IDirect3DSurface9* surface);

    void OnLostDevice() override {}
    void OnResetDevice() override {}
    TextureType GetTextureType() const override { return TextureType::RenderTarget; }
    TextureFormat GetTextureFormat() const override { return mFormat; }
    const Size& GetSize() const override { return mSize; }
    const Size& GetRealSize() const override { return mSize; }
    void SetSamplerState(const SamplerState& state) override;
    void SetSubData(const Point& point, const void* data, size_t dataBytes, const Size& dataBitmapSize) override;
    Bitmap* Lock() override;
    void Unlock() override;

    IDirect3DTexture9* GetIDirect3DTexture9() override { return nullptr; }
    IDirect3DSurface9* GetIDirect3DSurface9() override { return mSurface; }
    const SamplerState& GetSamplerState() const override;

private:
    IDirect3DSurface9* mSurface = nullptr;
    TextureFormat mFormat = TextureFormat::Unknown;
    Size mSize;
    detail::ReadBackLock mLock;
};

}  // namespace Driver
}  // namespace zv
