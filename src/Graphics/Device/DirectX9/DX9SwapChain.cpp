/*
 * Presents the device's own back buffer to one window and notices when the device has to be reset.
 * OnResetDevice points the back buffer object at the device's current surface, and OnLostDevice
 * and the destructor take that surface away again. Resize and Present do not reset the device
 * themselves; they set its state to Lost.
 */
#include "Device/DirectX9/DX9SwapChain.h"

#include "Device/DirectX9/DX9BackBufferTexture.h"
#include "Device/DirectX9/DX9Check.h"
#include "Device/DirectX9/DX9GraphicsDevice.h"
#include "Device/DirectX9/DX9Renderer.h"
#include "Device/DirectX9/DX9StateCache.h"
#include "Platform/PlatformSupport.h"
#include "Platform/PlatformWindow.h"

namespace zv {
namespace Driver {

DX9SwapChain::DX9SwapChain(DX9GraphicsDevice* device, PlatformWindow* window, const Size& backBufferSize)
    : mDevice(device, true),
      mWindow(window, true),
      mWindowHandle(static_cast<HWND>(PlatformSupport::GetWindowHandle(window))),
      mBackBufferSize(backBufferSize),
      mBackBuffer(NewObject<DX9BackBufferTexture>(device))
{
}

DX9SwapChain::~DX9SwapChain()
{
    mBackBuffer->Reset(nullptr);
}

void DX9SwapChain::OnLostDevice()
{
    mBackBuffer->Reset(nullptr);
}

void DX9SwapChain::OnResetDevice()
{
    IDirect3DSurface9* surface = nullptr;
    ZV_DX9_CHECK(mDevice->GetIDirect3DDevice9()->GetRenderTarget(0, &surface));
    mBackBuffer->Reset(surface);
    // GetRenderTarget returns the surface with a reference added for the caller, and this gives
    // that one back.
    surface->Release();
}

ITexture* DX9SwapChain::GetBackBuffer()
{
    return mBackBuffer.Get();
}

void DX9SwapChain::Resize(const Size& size)
{
    mBackBufferSize = size;
    mDevice->SetDeviceState(DeviceState::Lost);
}

void DX9SwapChain::Present(ITexture*)
{
    if (mDevice->GetDeviceState() != DeviceState::Enabled) {
        return;
    }
    DX9Renderer* renderer = mDevice->GetDX9Renderer();
    renderer->SetRenderTarget(0, mBackBuffer.Get());
    renderer->SetDepthBuffer(nullptr);
    IDirect3DDevice9* d3dDevice = mDevice->GetIDirect3DDevice9();
    const HRESULT result = d3dDevice->Present(nullptr, nullptr, mWindowHandle, nullptr);
    if (result == D3DERR_DEVICELOST) {
        // The device can be reset only once it answers D3DERR_DEVICENOTRESET. Until then the state
        // is left alone, so a later Present tries again and repeats the question.
        if (d3dDevice->TestCooperativeLevel() == D3DERR_DEVICENOTRESET) {
            mDevice->SetDeviceState(DeviceState::Lost);
        }
    } else if (FAILED(result)) {
        ZV_THROW(COMException(result));
    }
    mDevice->GCDeviceResource();
    // Objects the collection let go may have been bound; a new frame starts
    // from what it asks the device for.
    mDevice->GetStateCache()->Invalidate();
}

}  // namespace Driver
}  // namespace zv
