#pragma once

#include "Base/RefPtr.h"
#include "Device/OpenGL/GLGraphicsDevice.h"
#include "Device/OpenGL/GLSwapChain.h"
#include "Device/OpenGL/WGL/WGLContext.h"

namespace zv {
namespace Driver {

// The OpenGL device over WGL and GDI pixel formats.
class WGLGraphicsDevice : public GLGraphicsDevice
{
public:
    WGLGraphicsDevice() = default;
    ~WGLGraphicsDevice() override;

    // Creates the contexts, loads the GL entry points, the default swap
    // chain and the renderer; ends with no context current.
    void Initialize(const ConfigData& configData);

    ISwapChain* GetDefaultSwapChain() override { return mDefaultSwapChain.Get(); }
    // Takes no lock: the caller has a context current.
    ISwapChain* CreateSwapChain(PlatformWindow* window) override;
    void MakeCurrentContext(GLContext* context) override;
    GLContext* GetMainContext() override { return mMainContext.Get(); }
    GLContext* GetMainRenderingContext() override { return mMainRenderingContext.Get(); }

private:
    RefPtr<WGLContext> NewContext(PlatformWindow* window, WGLContext* shareContext);

    RefPtr<GLSwapChain> mDefaultSwapChain;
    RefPtr<WGLContext> mMainContext;
    RefPtr<WGLContext> mMainRenderingContext;
    WGLEntryPoints mEntryPoints;
};

}  // namespace Driver
}  // namespace zv
