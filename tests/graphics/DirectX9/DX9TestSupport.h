#pragma once

#include "Device/DirectX9/DX9GraphicsDevice.h"
#include "IO/FileManager.h"
#include "Platform/PlatformManager.h"

#include <gtest/gtest.h>

namespace dx9test {

// A shown 128 x 128 window and a Direct3D 9 device of its own on it.
class DX9DeviceTest : public ::testing::Test
{
protected:
    static constexpr int WindowSide = 128;

    void SetUp() override;
    void TearDown() override;

    // A device with the given back-buffer size, or adopting hostDevice.
    zv::RefPtr<zv::Driver::DX9GraphicsDevice> MakeDevice(zv::Size backBuffer,
                                                         IDirect3DDevice9* hostDevice = nullptr);
    // The back buffer's pixel at (x, y) as 0x00RRGGBB.
    uint32_t BackBufferPixel(int x, int y);
    // Begin, EnterRenderState; End, LeaveRenderState.
    void BeginFrame();
    void EndFrame();

    zv::RefPtr<zv::PlatformManager> mPlatform;
    zv::PlatformWindow* mWindow = nullptr;
    zv::RefPtr<zv::Driver::DX9GraphicsDevice> mDevice;
    // Handed to the devices MakeDevice creates; set before SetUp to use one.
    zv::RefPtr<zv::FileManager> mFileManager;
};

}  // namespace dx9test
