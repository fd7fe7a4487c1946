#pragma once

#include "Base/RefPtr.h"
#include "Graphics/Device/DriverTable.h"
#include "Graphics/Device/ScopedDeviceOverride.h"
#include "Graphics/GraphicsManager.h"
#include "IO/FileManager.h"
#include "Recording/RecordingGraphicsDevice.h"

#include <memory>

// A graphics manager in immediate mode over the graphics tests' recording
// device, for the fuzz entry points that need the graphics front end: the
// libFuzzer targets keep one for the whole process, the replay tests one
// per test. platformLoading makes the device decode image files itself, as
// the Direct3D 9 back end does.
namespace zv::fuzz {

class RecordingGraphicsEnvironment
{
public:
    explicit RecordingGraphicsEnvironment(bool platformLoading = false)
    {
        mOverride = std::make_unique<Driver::detail::ScopedDeviceOverride>(
            [this](GraphicsAPI api, const Driver::DeviceCreationParameters& parameters) {
                auto device = NewObject<zvtest::RecordingGraphicsDevice>(api);
                device->Initialize(parameters.backBufferSize);
                mDevice = device;
                return RefPtr<Driver::IGraphicsDevice>(device);
            });
        mFiles = NewObject<FileManager>(FileManager::ConfigData());
        GraphicsManager::ConfigData config;
        config.graphicsAPI = GraphicsAPI::OpenGL;
        config.renderingType = GraphicsRenderingType::Immediate;
        config.backBufferSize = Size(64, 48);
        config.fileManager = mFiles.Get();
        config.platformTextureLoading = platformLoading;
        mManager = NewObject<GraphicsManager>();
        mManager->Initialize(config);
    }
    ~RecordingGraphicsEnvironment()
    {
        mManager->Finalize();
        mManager = nullptr;
        mOverride.reset();
        mDevice = nullptr;
        mFiles = nullptr;
    }
    RecordingGraphicsEnvironment(const RecordingGraphicsEnvironment&) = delete;
    RecordingGraphicsEnvironment& operator=(const RecordingGraphicsEnvironment&) = delete;

    GraphicsManager* GetManager() const { return mManager.Get(); }
    FileManager* GetFileManager() const { return mFiles.Get(); }
    zvtest::RecordingGraphicsDevice* GetDevice() const { return mDevice.Get(); }

private:
    std::unique_ptr<Driver::detail::ScopedDeviceOverride> mOverride;
    RefPtr<zvtest::RecordingGraphicsDevice> mDevice;
    RefPtr<FileManager> mFiles;
    RefPtr<GraphicsManager> mManager;
};

}  // namespace zv::fuzz
