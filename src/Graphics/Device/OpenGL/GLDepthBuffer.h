#pragma once

#include "Device/OpenGL/GLTextureBase.h"

namespace zv {
namespace Driver {

// A renderbuffer attached as depth only: D24S8 gets 24 bits of depth and
// no stencil bits.
class GLDepthBuffer : public GLTextureBase
{
public:
    GLDepthBuffer(const Size& size, TextureFormat format);
    ~GLDepthBuffer() override;

    void OnLostDevice() override;
    void OnResetDevice() override;
    TextureType GetTextureType() const override { return TextureType::DepthBuffer; }
    TextureFormat GetTextureFormat() const override { return mFormat; }
    const Size& GetSize() const override { return mSize; }
    const Size& GetRealSize() const override { return mRealSize; }
    // The four below: zv::InvalidOperationException.
    void SetSamplerState(const SamplerState& state) override;
    void SetSubData(const Point& point, const void* data, size_t dataBytes, const Size& dataBitmapSize) override;
    Bitmap* Lock() override;
    void Unlock() override;
    GLuint GetGLTexture() const override { return mRenderbuffer; }

private:
    void Allocate();

    GLuint mRenderbuffer = 0;
    TextureFormat mFormat;
    Size mSize;
    Size mRealSize;
};

}  // namespace Driver
}  // namespace zv
