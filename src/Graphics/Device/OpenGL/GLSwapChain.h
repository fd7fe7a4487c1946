#pragma once

#include "Base/RefPtr.h"
#include "Device/OpenGL/GLContext.h"
#include "Device/OpenGL/GLRenderTargetTexture.h"
#include "Graphics/Device/ISwapChain.h"
#include "Platform/PlatformWindow.h"

#include <GL/glew.h>

namespace zv {

namespace Driver {

class GLGraphicsDevice;

// Frames are drawn into the back buffer, a render target; Present draws it
// over the window in a context of the swap chain's own and swaps.
class GLSwapChain : public ISwapChain
{
public:
    GLSwapChain() = default;
    ~GLSwapChain() override;

    // Called once, right after construction, with the device's main context
    // current. The back buffer takes the window's client size.
    void Initialize(GLGraphicsDevice* device, GLContext* context, PlatformWindow* window);

    void OnLostDevice() override;
    void OnResetDevice() override;
    ITexture* GetBackBuffer() override { return mBackBuffer.Get(); }
    // The back buffer and the window's viewport take the new client size;
    // an empty size (a minimised window) changes nothing.
    void Resize(const Size& size) override;
    // Leaves the device's main rendering context current, also when it fails.
    void Present(ITexture* colorBuffer) override;

private:
    void DrawToWindow(ITexture* colorBuffer);
    void CopyToWindow(GLTextureBase* texture);

    GLGraphicsDevice* mDevice = nullptr;  // outlives its swap chains
    RefPtr<GLContext> mContext;
    RefPtr<PlatformWindow> mWindow;
    RefPtr<GLRenderTargetTexture> mBackBuffer;
    // The window's client size, which the blit covers. Written by Resize
    // while the rendering thread is idle, read by Present.
    Size mWindowSize;
    GLuint mProgram = 0;
    GLint mPositionLocation = -1;
    GLint mTexCoordLocation = -1;
    GLint mTextureLocation = -1;
    GLuint mVertexBuffer = 0;
    // Lives in the swap chain's own context, made by the first Present.
    GLuint mVertexArray = 0;
    // The framebuffer that reads a colour buffer of the window's size for
    // a copy; the swap chain's context's, like the vertex-array object.
    GLuint mReadFramebuffer = 0;
};

}  // namespace Driver
}  // namespace zv
