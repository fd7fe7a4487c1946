#pragma once

#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/GraphicsAPI.h"

namespace zv {

class PlatformWindow;

namespace Driver {

// What a back end needs to create its device.
struct DeviceCreationParameters
{
    PlatformWindow* mainWindow = nullptr;
    Size backBufferSize;
};

// Picks the back end of a graphics API. An API without an entry is a
// zv::ArgumentException; an entry whose back end is not in this build a
// zv::NotImplementedException.
class DriverTable
{
public:
    using DeviceFactory = RefPtr<IGraphicsDevice> (*)(const DeviceCreationParameters& parameters);

    DriverTable() = delete;

    static RefPtr<IGraphicsDevice> CreateDevice(GraphicsAPI api, const DeviceCreationParameters& parameters);
};

}  // namespace Driver
}  // namespace zv
