#pragma once

#include "Base/RefPtr.h"
#include "Device/OpenGL/GLTextureBase.h"
#include "Graphics/Bitmap.h"

#include <cstdint>

namespace zv {
namespace Driver {

// A sampled 2D texture filled from the CPU. Only level 0 exists, whatever
// mip level count was asked for.
class GLTexture : public GLTextureBase
{
public:
    GLTexture(const Size& size, TextureFormat format, uint32_t mipLevels);
    ~GLTexture() override;

    void OnLostDevice() override;
    void OnResetDevice() override;
    TextureType GetTextureType() const override { return TextureType::Normal; }
    TextureFormat GetTextureFormat() const override { return mFormat; }
    const Size& GetSize() const override { return mSize; }
    const Size& GetRealSize() const override { return mRealSize; }
    void SetSamplerState(const SamplerState& state) override;
    // The block must lie inside the texture and dataBytes must cover it.
    void SetSubData(const Point& point, const void* data, size_t dataBytes, const Size& dataBitmapSize) override;
    // zv::InvalidOperationException for formats without CPU pixels.
    Bitmap* Lock() override;
    void Unlock() override;
    GLuint GetGLTexture() const override { return mTexture; }

    const SamplerState& GetSamplerState() const { return mSamplerState; }

private:
    void Allocate();
    // The texture is bound.
    void ApplySamplerState();

    GLuint mTexture = 0;
    TextureFormat mFormat;
    Size mSize;
    Size mRealSize;
    // Kept as created; nothing reads it yet.
    [[maybe_unused]] uint32_t mMipLevels;
    SamplerState mSamplerState;
    RefPtr<Bitmap> mLockBitmap;
};

}  // namespace Driver
}  // namespace zv
