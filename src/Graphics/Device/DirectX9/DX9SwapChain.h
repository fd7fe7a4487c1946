#pragma once

#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/Device/ISwapChain.h"

#include <d3d9.h>

namespace zv {

class PlatformWindow;

namespace Driver {

class DX9BackBufferTexture;
class DX9GraphicsDevice;

// The main window's chain: presents the device's own back buffer, notices
// a lost device and collects released device objects.
class DX9SwapChain : public ISwapChain
{
public:
    DX9SwapChain(DX9GraphicsDevice* device, PlatformWindow* window, const Size& backBufferSize);
    ~DX9SwapChain() override;

    void OnLostDevice() override;
    void OnResetDevice() override;
    ITexture* GetBackBuffer() override;
    // Applied through the next device reset: the device becomes Lost.
    void Resize(const Size& size) override;
    // A failure other than a lost device is a zv::COMException.
    void Present(ITexture* colorBuffer) override;

    const Size& GetBackBufferSize() const { return mBackBufferSize; }

private:
    RefPtr<DX9GraphicsDevice> mDevice;
    RefPtr<PlatformWindow> mWindow;
    HWND mWindowHandle;
    Size mBackBufferSize;
    RefPtr<DX9BackBufferTexture> mBackBuffer;
};

}  // namespace Driver
}  // namespace zv
