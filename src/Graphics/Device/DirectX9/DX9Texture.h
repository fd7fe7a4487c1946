#pragma once

#include "Device/DirectX9/DX9TextureBase.h"

namespace zv {
namespace Driver {

// A sampled texture in the managed pool, from a size or from an image file
// that D3DX decodes; it survives device resets.
class DX9Texture : public DX9TextureBase
{
public:
    DX9Texture(DX9GraphicsDevice* device, const Size& size, TextureFormat format, uint32_t mipLevels);
    // colorKey: ARGB from the high byte down; 0 applies none.
    DX9Texture(DX9GraphicsDevice* device, const void* bytes, size_t byteCount, uint32_t colorKey,
               uint32_t mipLevels, TextureFormat format);
    ~DX9Texture() override;

    void OnLostDevice() override {}
    void OnResetDevice() override {}
    TextureType GetTextureType() const override { return TextureType::Normal; }
    TextureFormat GetTextureFormat() const override { return mFormat; }
    const Size& GetSize() const override { return mSize; }
    const Size& GetRealSize() const override { return mRealSize; }
    void SetSamplerState(const SamplerState& state) override { mSamplerState = state; }
    // Pixels are the texture format's size; a block that needs more bytes
    // than given is a zv::ArgumentException. A block clipped on the left or
    // top still takes its own first rows and columns.
    void SetSubData(const Point& point, const void* data, size_t dataBytes, const Size& dataBitmapSize) override;
    // Packed rows; a padded surface is copied and written back at Unlock.
    Bitmap* Lock() override;
    void Unlock() override;

    IDirect3DTexture9* GetIDirect3DTexture9() override { return mTexture; }
    IDirect3DSurface9* GetIDirect3DSurface9() override { return mSurface; }
    const SamplerState& GetSamplerState() const override { return mSamplerState; }

private:
    void ReleaseResources();
    void TakeSurface();

    IDirect3DTexture9* mTexture = nullptr;
    IDirect3DSurface9* mSurface = nullptr;
    TextureFormat mFormat = TextureFormat::Unknown;
    Size mSize;
    Size mRealSize;
    SamplerState mSamplerState;
    detail::LockedPixels mLocked;
};

}  // namespace Driver
}  // namespace zv
