/*
 * Gives each test a 128 x 128 window with its own Direct3D 9 device, plus the means to open and
 * close a frame on the back buffer and read single pixels back. SetUp brings up the platform first
 * because MakeDevice hands its main window to the device, and TearDown goes the other way.
 */
#include "DX9TestSupport.h"

#include "Device/DirectX9/DX9Renderer.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Device/ISwapChain.h"
#include "Graphics/Device/ITexture.h"

#include <cstring>

namespace dx9test {

void DX9DeviceTest::SetUp()
{
    mPlatform = zv::NewObject<zv::PlatformManager>();
    zv::PlatformManager::ConfigData data;
    data.mainWindowSettings.title = "Direct3D 9 test";
    data.mainWindowSettings.clientSize = zv::Size(WindowSide, WindowSide);
    mPlatform->Initialize(data);
    mWindow = mPlatform->GetMainWindow();
    mDevice = MakeDevice(zv::Size(WindowSide, WindowSide));
}

void DX9DeviceTest::TearDown()
{
    // Null when SetUp stopped before it had a device.
    if (mDevice) {
        mDevice->Finalize();
        mDevice = nullptr;
    }
    mPlatform->Finalize();
}

zv::RefPtr<zv::Driver::DX9GraphicsDevice> DX9DeviceTest::MakeDevice(zv::Size backBuffer,
                                                                    IDirect3DDevice9* hostDevice)
{
    zv::Driver::DX9GraphicsDevice::ConfigData config;
    config.MainWindow = mWindow;
    config.BackbufferSize = backBuffer;
    config.D3D9Device = hostDevice;
    config.FileManager = mFileManager.Get();
    auto device = zv::NewObject<zv::Driver::DX9GraphicsDevice>();
    device->Initialize(config);
    return device;
}

uint32_t DX9DeviceTest::BackBufferPixel(int x, int y)
{
    zv::Driver::ITexture* backBuffer = mDevice->GetDefaultSwapChain()->GetBackBuffer();
    zv::Bitmap* bitmap = backBuffer->Lock();
    // x and y must lie inside the back buffer, as nothing here checks them. Rows are stepped by
    // the bitmap's own byte count, not by width * 4.
    const uint8_t* row = bitmap->GetBitmapBuffer().GetConstData() + bitmap->GetRowByteCount() * y;
    uint32_t value = 0;
    // Copied out before Unlock ends access to the bitmap. The mask below then drops the top byte:
    // 0xFF102030 comes back as 0x102030.
    std::memcpy(&value, row + x * 4, 4);
    backBuffer->Unlock();
    return value & 0xFFFFFF;
}

void DX9DeviceTest::BeginFrame()
{
    zv::Driver::IRenderer* renderer = mDevice->GetRenderer();
    renderer->Begin();
    renderer->EnterRenderState();
    // Slot 0 gets the back buffer, so draws land where BackBufferPixel reads.
    renderer->SetRenderTarget(0, mDevice->GetDefaultSwapChain()->GetBackBuffer());
}

void DX9DeviceTest::EndFrame()
{
    zv::Driver::IRenderer* renderer = mDevice->GetRenderer();
    renderer->LeaveRenderState();
    renderer->End();
}

}  // namespace dx9test
