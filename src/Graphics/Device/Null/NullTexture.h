#pragma once

#include "Base/ByteBuffer.h"
#include "Base/RefPtr.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Device/ITexture.h"

namespace zv {
namespace Driver {

class NullGraphicsDevice;

class NullTexture : public ITexture
{
public:
    // A back buffer is a render target that refuses sampler states. The
    // pixels are stored realSize wide and high (at least size; empty means
    // size), as devices that round texture sizes up keep them; initialData
    // holds size's rows.
    NullTexture(NullGraphicsDevice* device, TextureType type, const Size& size, TextureFormat format,
                const void* initialData, bool backBuffer = false, const Size& realSize = Size());

    void OnLostDevice() override;
    void OnResetDevice() override;
    TextureType GetTextureType() const override { return mType; }
    TextureFormat GetTextureFormat() const override { return mFormat; }
    const Size& GetSize() const override { return mSize; }
    const Size& GetRealSize() const override { return mRealSize; }
    void SetSamplerState(const SamplerState& state) override;
    void SetSubData(const Point& point, const void* data, size_t dataBytes, const Size& dataBitmapSize) override;
    Bitmap* Lock() override;
    void Unlock() override;

    const SamplerState& GetSamplerState() const { return mSamplerState; }
    const ByteBuffer& GetBytes() const { return mBytes; }
    void Resize(const Size& size);

private:
    NullGraphicsDevice* mDevice;  // outlives its objects
    TextureType mType;
    Size mSize;
    Size mRealSize;
    TextureFormat mFormat;
    bool mBackBuffer;
    SamplerState mSamplerState;
    ByteBuffer mBytes;
    RefPtr<Bitmap> mLockedBitmap;
};

}  // namespace Driver
}  // namespace zv
