/*
 * Checks which device DriverTable::CreateDevice hands out or how it refuses: unknown APIs, a
 * missing main window, Direct3D 9 on and off Windows, and the scoped override that puts a test's
 * own factory in place of the table. While an override lives, its callback answers CreateDevice;
 * when it goes out of scope, the one before it is back.
 */
#include "Recording/RecordingGraphicsDevice.h"

#include "Base/Exception.h"
#include "Base/InternalResource.h"
#include "Graphics/Device/DriverTable.h"
#include "Graphics/Device/ScopedDeviceOverride.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zv::Driver::DeviceCreationParameters;
using zv::Driver::DriverTable;

TEST(DriverTableTest, UnknownApisAreArgumentErrors)
{
    for (int api : {2, -1, 100}) {
        EXPECT_THROW(DriverTable::CreateDevice(zv::GraphicsAPI(api), DeviceCreationParameters()),
                     zv::ArgumentException)
            << api;
    }
}

TEST(DriverTableTest, OpenGLNeedsAMainWindow)
{
    EXPECT_THROW(DriverTable::CreateDevice(zv::GraphicsAPI::OpenGL, DeviceCreationParameters()),
                 zv::ArgumentException);
}

#if defined(_WIN32)
// The back end is there; a device of its own needs the main window.
TEST(DriverTableTest, Direct3D9WithoutAMainWindowIsRefused)
{
    EXPECT_THROW(DriverTable::CreateDevice(zv::GraphicsAPI::DirectX9, DeviceCreationParameters()),
                 zv::ArgumentException);
}
#else
TEST(DriverTableTest, Direct3D9IsNotInstalledHere)
{
    // The error text is looked up by this name, so the test supplies it; the check below then
    // shows that %s was filled with d3d9.dll.
    zv::InternalResource::SetString("DirectXNotInstalledError", "%s is missing. Install DirectX.");
    // Caught by hand instead of with EXPECT_THROW because the message has to be examined as well.
    try {
        DriverTable::CreateDevice(zv::GraphicsAPI::DirectX9, DeviceCreationParameters());
        ADD_FAILURE() << "Direct3D 9 cannot be created";
    } catch (const zv::RuntimeException& e) {
        EXPECT_NE(std::string(e.GetMessage()).find("d3d9.dll is missing. Install DirectX."), std::string::npos)
            << e.GetMessage();
    }
}
#endif

TEST(DriverTableTest, TheOverrideHandsOutItsDevice)
{
    zv::RefPtr<zvtest::RecordingGraphicsDevice> device = zv::NewObject<zvtest::RecordingGraphicsDevice>();
    {
        // Returns a null device, which tells the outer override's answer apart from the inner
        // one's and from the table's exception.
        zv::Driver::detail::ScopedDeviceOverride outer(
            [](zv::GraphicsAPI, const DeviceCreationParameters&) { return zv::RefPtr<zv::Driver::IGraphicsDevice>(); });
        {
            zv::Driver::detail::ScopedDeviceOverride inner(
                [&device](zv::GraphicsAPI api, const DeviceCreationParameters&) {
                    EXPECT_EQ(api, zv::GraphicsAPI::OpenGL);
                    // Passing true makes the returned pointer take a reference of its own; without
                    // it, dropping the result would release the reference that the test's device
                    // variable holds.
                    return zv::RefPtr<zv::Driver::IGraphicsDevice>(device.Get(), true);
                });
            EXPECT_EQ(DriverTable::CreateDevice(zv::GraphicsAPI::OpenGL, DeviceCreationParameters()).Get(),
                      device.Get());
        }
        EXPECT_EQ(DriverTable::CreateDevice(zv::GraphicsAPI::OpenGL, DeviceCreationParameters()).Get(), nullptr)
            << "the outer override is back";
    }
    // With both overrides gone, the call without a main window is refused again.
    EXPECT_THROW(DriverTable::CreateDevice(zv::GraphicsAPI::OpenGL, DeviceCreationParameters()),
                 zv::ArgumentException)
        << "the table's own OpenGL device is back";
    // Each reference handed out has been given back, so the test's own is the one left.
    EXPECT_EQ(device->GetReferenceCount(), 1);
}

}  // namespace
