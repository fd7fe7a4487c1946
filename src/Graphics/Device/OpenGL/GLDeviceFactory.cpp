/*
 * Picks the window system's device class at compile time, WGL on Windows and SDL elsewhere, and
 * hands it out initialized with the main window and a request for OpenGL 2.1.
 */
#include "Device/OpenGL/GLDeviceFactory.h"

#if defined(_WIN32)
#include "Device/OpenGL/WGL/WGLGraphicsDevice.h"
#else
#include "Device/OpenGL/SDL/SDLGraphicsDevice.h"
#endif

namespace zv {
namespace Driver {

namespace {

#if defined(_WIN32)
using WindowSystemGLDevice = WGLGraphicsDevice;
#else
using WindowSystemGLDevice = SDLGraphicsDevice;
#endif

}  // namespace

RefPtr<IGraphicsDevice> CreateOpenGLDevice(const DeviceCreationParameters& parameters)
{
    GLGraphicsDevice::ConfigData config;
    config.MainWindow = parameters.mainWindow;
    config.OpenGLMajorVersion = 2;
    config.OpenGLMinorVersion = 1;
    RefPtr<WindowSystemGLDevice> device = NewObject<WindowSystemGLDevice>();
    // If this throws, the RefPtr releases the device.
    device->Initialize(config);
    return device;
}

}  // namespace Driver
}  // namespace zv
