#pragma once

#include "Base/RefPtr.h"
#include "Device/OpenGL/GLGraphicsDevice.h"
#include "Device/OpenGL/GLSwapChain.h"
#include "Device/OpenGL/SDL/SDLGLContext.h"

#include <cstdint>

namespace zv {
namespace Driver {

// The OpenGL device over SDL's contexts, on the engine's SDL window.
class SDLGraphicsDevice : public GLGraphicsDevice
{
public:
    SDLGraphicsDevice() = default;
    ~SDLGraphicsDevice() override;

    // Creates the contexts, loads the GL entry points, the default swap
    // chain and the renderer; ends with no context current.
    void Initialize(const ConfigData& configData);

    ISwapChain* GetDefaultSwapChain() override { return mDefaultSwapChain.Get(); }
    // Takes no lock: the caller has a context current.
    ISwapChain* CreateSwapChain(PlatformWindow* window) override;
    void MakeCurrentContext(GLContext* context) override;
    GLContext* GetMainContext() override { return mMainContext.Get(); }
    GLContext* GetMainRenderingContext() override { return mMainRenderingContext.Get(); }
    // Also lets go of what SDL keeps for a thread that had a context
    // current, on every thread but the one that started the device.
    void DetachRenderingThread() override;

private:
    RefPtr<SDLGLContext> NewContext(PlatformWindow* window, SDLGLContext* shareContext, bool drawsToWindow);

    RefPtr<GLSwapChain> mDefaultSwapChain;
    RefPtr<SDLGLContext> mMainContext;
    RefPtr<SDLGLContext> mMainRenderingContext;
    uint32_t mStartingThreadId = 0;
};

}  // namespace Driver
}  // namespace zv
