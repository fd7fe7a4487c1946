#include "Device/DirectX9/DX9DeviceFactory.h"

#include "Device/DirectX9/DX9GraphicsDevice.h"

namespace zv {
namespace Driver {

RefPtr<IGraphicsDevice> CreateDX9GraphicsDevice(const DeviceCreationParameters& parameters)
{
    DX9GraphicsDevice::ConfigData config;
    config.MainWindow = parameters.mainWindow;
    config.BackbufferSize = parameters.backBufferSize;
    RefPtr<DX9GraphicsDevice> device = NewObject<DX9GraphicsDevice>();
    try {
        device->Initialize(config);
    } catch (...) {
        // The objects of a half-made device hold it; break the cycles.
        device->Finalize();
        throw;
    }
    return device;
}

}  // namespace Driver
}  // namespace zv
