#pragma once

#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/GraphicsResourceObject.h"
#include "Threading/ConditionFlag.h"

#include <functional>

namespace zv {

class DepthBuffer;
class RenderTarget;
class RenderingCommandList;

namespace Driver {
class ISwapChain;
}

// The engine's side of the device's presentation chain for the main
// window: a back-buffer render target and depth buffer to draw into, the
// present of each frame (at once in immediate mode, through the rendering
// thread in threaded mode), device resets after a loss, and the spare
// command list that alternates with the renderer's primary one. Main
// thread only, but for the presented flag.
class SwapChain : public GraphicsResourceObject
{
public:
    // Only the default swap chain exists; another is a
    // zv::NotImplementedException. A device without a default swap chain is
    // a zv::NotImplementedException as well.
    SwapChain(GraphicsManager* manager, bool isDefault);
    ~SwapChain() override;

    RenderTarget* GetBackBuffer() const { return mBackBuffer.Get(); }
    DepthBuffer* GetBackBufferDepth() const { return mBackBufferDepth.Get(); }
    // A new depth buffer of the resized back buffer's size, which the
    // drawing contexts take in place of the old one; the back-buffer render
    // target stays the same object. A device swap chain that takes the new
    // size only at its next device reset (Direct3D 9) gets its depth buffer
    // after that reset. Threaded, it first waits until the rendering thread
    // no longer draws into the back buffer.
    void Resize(const Size& size);
    void Present();

    void OnChangeDevice(Driver::IGraphicsDevice* device) override;

    // Immediate mode, before a frame draws: a device that is not Enabled
    // (Lost, or Paused by an earlier failed reset) is reset now. False,
    // with the failure logged, while the reset fails.
    bool TryResetDevice();

    // For the present command, on the rendering thread.
    void PresentDeviceSwapChain();
    ConditionFlag& GetPresentedFlag() { return mPresented; }
    // Test seam: runs on the rendering thread right after a present command
    // has set the presented flag, while the thread still walks that
    // command's list. Set and cleared while the rendering thread is idle.
    void SetPresentedHook(std::function<void()> hook) { mPresentedHook = std::move(hook); }
    void RunPresentedHook() const
    {
        if (mPresentedHook) {
            mPresentedHook();
        }
    }
    // The list handed over at the last threaded present; the renderer
    // exchanges it for its primary list.
    RenderingCommandList* GetSpareCommandList() const { return mSpareCommandList.Get(); }
    void SetSpareCommandList(RenderingCommandList* list);

private:
    void PresentImmediate();
    void PresentThreaded();
    // A Lost device, or a Paused one whose earlier reset failed, is reset;
    // threaded callers have waited for the rendering thread to go idle. In
    // immediate mode the driver renderer leaves and re-enters its render
    // state around the reset.
    void ResetIfNeeded(bool immediate);
    void CreateDepthBuffer();
    // A new depth buffer of the back buffer's current size, handed to the
    // drawing contexts in place of the old one.
    void ReplaceDepthBuffer();

    RefPtr<Driver::ISwapChain> mDeviceObj;
    RefPtr<RenderingCommandList> mSpareCommandList;
    // Set by the present command on the rendering thread, cleared by the
    // main thread before a hand-over: the flag is its own lock.
    ConditionFlag mPresented;
    RefPtr<RenderTarget> mBackBuffer;
    RefPtr<DepthBuffer> mBackBufferDepth;
    bool mIsDefault;
    std::function<void()> mPresentedHook;
};

}  // namespace zv
