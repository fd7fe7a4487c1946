#pragma once

#include "Base/RefPtr.h"
#include "Device/OpenGL/GLTextureBase.h"
#include "Graphics/Bitmap.h"

#include <cstdint>

namespace zv {
namespace Driver {

// A texture the renderer draws into through its framebuffer object; also
// the swap chain's back buffer. Sampled linearly with clamped edges.
class GLRenderTargetTexture : public GLTextureBase
{
public:
    GLRenderTargetTexture(const Size& size, TextureFormat format, uint32_t mipLevels);
    ~GLRenderTargetTexture() override;

    void OnLostDevice() override;
    void OnResetDevice() override;
    TextureType GetTextureType() const override { return TextureType::RenderTarget; }
    TextureFormat GetTextureFormat() const override { return mFormat; }
    const Size& GetSize() const override { return mSize; }
    const Size& GetRealSize() const override { return mRealSize; }
    // zv::InvalidOperationException: a render target's sampling is fixed.
    void SetSamplerState(const SamplerState& state) override;
    // zv::InvalidOperationException: render targets are drawn, not filled.
    void SetSubData(const Point& point, const void* data, size_t dataBytes, const Size& dataBitmapSize) override;
    // Rows bottom-up, as the renderer draws them; zv::InvalidOperationException
    // for formats without CPU pixels.
    Bitmap* Lock() override;
    // Nothing is uploaded.
    void Unlock() override;
    GLuint GetGLTexture() const override { return mTexture; }
    // New storage of that size under the same texture name, so that a
    // framebuffer it is attached to keeps it; the pixels are undefined. A
    // context of the device must be current.
    void Resize(const Size& size);

private:
    void Allocate();

    GLuint mTexture = 0;
    TextureFormat mFormat;
    Size mSize;
    Size mRealSize;
    // Kept as created; nothing reads it yet.
    [[maybe_unused]] uint32_t mMipLevels;
    GLenum mPixelFormat = 0;
    GLenum mComponentType = 0;
    RefPtr<Bitmap> mLockBitmap;
};

}  // namespace Driver
}  // namespace zv
