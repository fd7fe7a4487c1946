#pragma once

#include "Base/RefPtr.h"
#include "Graphics/Device/DriverTable.h"
#include "Graphics/Device/IGraphicsDevice.h"

namespace zv {
namespace Driver {

// The driver table's OpenGL entry: the window system's OpenGL device for
// the main window, at version 2.1.
RefPtr<IGraphicsDevice> CreateOpenGLDevice(const DeviceCreationParameters& parameters);

}  // namespace Driver
}  // namespace zv
