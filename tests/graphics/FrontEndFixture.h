/*
 * Runs a graphics manager on recording devices, so front-end tests can look at the driver calls it
 * makes without a real graphics API. Start installs a device override and then initializes the
 * manager, whose request for a device is answered with a RecordingGraphicsDevice that is also kept
 * in mDevices. In threaded mode calls are recorded first and reach the device when the command
 * list is run, so tests call RunRecorded before they read the call log.
 */
#pragma once

#include "Base/RefPtr.h"
#include "Graphics/Device/DriverTable.h"
#include "Graphics/Device/ScopedDeviceOverride.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/RenderingThread.h"
#include "IO/FileManager.h"
#include "Recording/RecordingGraphicsDevice.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zvtest {

// A graphics manager over a recording device, in the rendering mode of the
// test parameter (true: threaded).
class FrontEndTest : public ::testing::TestWithParam<bool>
{
protected:
    void SetUp() override { Start(GetParam()); }
    void TearDown() override { Stop(); }

    void Start(bool threaded, zv::GraphicsAPI api = zv::GraphicsAPI::OpenGL, bool platformLoading = false)
    {
        // Must be in place before the manager initializes, or the manager would ask the real
        // driver table for its device.
        mOverride = std::make_unique<zv::Driver::detail::ScopedDeviceOverride>(
            [this](zv::GraphicsAPI deviceApi, const zv::Driver::DeviceCreationParameters& parameters) {
                auto device = zv::NewObject<RecordingGraphicsDevice>(deviceApi);
                // Read when the device is made, so mPowerOfTwo has to be set before Start.
                device->SetPowerOfTwoTextures(mPowerOfTwo);
                device->Initialize(parameters.backBufferSize);
                if (mPrepareDevice) {
                    mPrepareDevice(device.Get());
                }
                mDevices.push_back(device);
                return zv::RefPtr<zv::Driver::IGraphicsDevice>(device);
            });
        mFiles = zv::NewObject<zv::FileManager>(zv::FileManager::ConfigData());
        zv::GraphicsManager::ConfigData config;
        config.graphicsAPI = api;
        config.renderingType = threaded ? zv::GraphicsRenderingType::Threaded : zv::GraphicsRenderingType::Immediate;
        config.backBufferSize = zv::Size(64, 48);
        config.fileManager = mFiles.Get();
        config.platformTextureLoading = platformLoading;
        mManager = zv::NewObject<zv::GraphicsManager>();
        mManager->Initialize(config);
    }

    // The manager is finalized while the override, the devices and the file manager still exist. A
    // second call finds everything empty and does nothing, so a test may stop early and leave
    // TearDown to run as usual.
    void Stop()
    {
        if (mManager) {
            mManager->Finalize();
            mManager = nullptr;
        }
        mOverride.reset();
        mDevices.clear();
        mFiles = nullptr;
    }

    bool Threaded() const { return mManager->IsThreaded(); }
    // The newest device made through the override. One that a test builds itself and passes to
    // ChangeDevice is not in mDevices and doesn't show up here. Start must have run.
    RecordingGraphicsDevice* Device() const { return mDevices.back().Get(); }

    // Runs what the main thread recorded; nothing to do in immediate mode.
    void RunRecorded()
    {
        if (!Threaded()) {
            return;
        }
        zv::RenderingCommandList* list = mManager->GetPrimaryRenderingCommandList();
        mManager->GetRenderingThread()->PushRender(list);
        // Waits until the rendering thread has finished the list, so the recorded calls can be
        // read from the test's thread.
        list->WaitForIdle();
    }

    std::vector<std::string> CallNames()
    {
        std::vector<std::string> names;
        for (const DriverCall& call : Device()->GetCalls()) {
            names.push_back(call.name);
        }
        return names;
    }

    bool mPowerOfTwo = false;
    // Runs on each new device before the manager uses it.
    std::function<void(RecordingGraphicsDevice*)> mPrepareDevice;
    std::unique_ptr<zv::Driver::detail::ScopedDeviceOverride> mOverride;
    std::vector<zv::RefPtr<RecordingGraphicsDevice>> mDevices;
    zv::RefPtr<zv::FileManager> mFiles;
    zv::RefPtr<zv::GraphicsManager> mManager;
};

// Gives the parameterized tests readable name endings in place of 0 and 1.
inline std::string ModeName(const ::testing::TestParamInfo<bool>& info)
{
    return info.param ? "Threaded" : "Immediate";
}

}  // namespace zvtest
