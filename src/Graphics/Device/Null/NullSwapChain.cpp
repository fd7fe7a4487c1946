/*
 * Presents nothing on screen, but keeps a back buffer texture and passes resizes and presents on
 * to the device.
 */
#include "Device/Null/NullSwapChain.h"

#include "Device/Null/CallText.h"
#include "Device/Null/NullTexture.h"
#include "Graphics/Device/Null/NullGraphicsDevice.h"

namespace zv {
namespace Driver {

// The final true marks the texture as a back buffer, which makes its SetSamplerState throw. The
// null before it means no initial pixels.
NullSwapChain::NullSwapChain(NullGraphicsDevice* device, const Size& size)
    : mDevice(device),
      mBackBuffer(NewObject<NullTexture>(device, TextureType::RenderTarget, size, TextureFormat::B8G8R8A8, nullptr,
                                         true))
{
}

NullSwapChain::~NullSwapChain() = default;

void NullSwapChain::OnLostDevice()
{
    mDevice->OnDriverCall("SwapChain.OnLostDevice", "");
}

void NullSwapChain::OnResetDevice()
{
    mDevice->OnDriverCall("SwapChain.OnResetDevice", "");
}

ITexture* NullSwapChain::GetBackBuffer()
{
    return mBackBuffer.Get();
}

void NullSwapChain::Resize(const Size& size)
{
    mDevice->OnDriverCall("SwapChain.Resize", detail::CallText(size.width, size.height));
    mBackBuffer->Resize(size);
}

// The colour buffer is only named in the report; its pixels are not copied to the back buffer. The
// present is reported first, then counted as done with OnPresented, and resource collection runs
// last.
void NullSwapChain::Present(ITexture* colorBuffer)
{
    mDevice->OnDriverCall("SwapChain.Present", detail::CallText(colorBuffer));
    mDevice->OnPresented();
    mDevice->GCDeviceResource();
}

}  // namespace Driver
}  // namespace zv
