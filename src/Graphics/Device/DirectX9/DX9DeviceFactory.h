#pragma once

#include "Graphics/Device/DriverTable.h"

namespace zv {
namespace Driver {

// The driver table's Direct3D 9 entry: a device of its own on the main
// window.
RefPtr<IGraphicsDevice> CreateDX9GraphicsDevice(const DeviceCreationParameters& parameters);

}  // namespace Driver
}  // namespace zv
