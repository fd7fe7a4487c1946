/*
 * Chooses the function that creates a graphics device for the requested API. An active
 * ScopedDeviceOverride comes first and answers the request alone; otherwise the table entry with
 * the same API is called. Both platform variants of the table list the same APIs, but outside
 * Windows the DirectX 9 entry leads to a function that throws.
 */
#include "Graphics/Device/DriverTable.h"

#include "Base/Exception.h"
#include "Base/InternalResource.h"
#include "Device/OpenGL/GLDeviceFactory.h"
#include "Graphics/Device/ScopedDeviceOverride.h"

#include <string>

#if defined(_WIN32)
#include "Device/DirectX9/DX9DeviceFactory.h"
#endif

namespace zv {
namespace Driver {

namespace {

#if !defined(_WIN32)
// Direct3D 9 exists only on Windows; elsewhere choosing it is the same
// failure as a machine without the DirectX runtime.
RefPtr<IGraphicsDevice> RefuseDirectX9(const DeviceCreationParameters&)
{
    std::string text = InternalResource::GetString("DirectXNotInstalledError", "%s");
    // The placeholder is replaced by hand and the result passed as an argument to "%s", so a
    // further percent sign in the text is printed as it stands.
    const std::string::size_type at = text.find("%s");
    if (at != std::string::npos) {
        text.replace(at, 2, "d3d9.dll");
    }
    ZV_THROW(RuntimeException("%s", text.c_str()));
}
#endif

struct DriverEntry
{
    int32_t api;
    // Null while the back end is not part of this build.
    DriverTable::DeviceFactory factory;
};

constexpr DriverEntry DriverEntries[] = {
#if defined(_WIN32)
    {GraphicsAPI::DirectX9, &CreateDX9GraphicsDevice},
#else
    {GraphicsAPI::DirectX9, &RefuseDirectX9},
#endif
    {GraphicsAPI::OpenGL, &CreateOpenGLDevice},
};

}  // namespace

RefPtr<IGraphicsDevice> DriverTable::CreateDevice(GraphicsAPI api, const DeviceCreationParameters& parameters)
{
    if (detail::ScopedDeviceOverride::Factory factory = detail::ScopedDeviceOverride::GetCurrent()) {
        return factory(api, parameters);
    }
    for (const DriverEntry& entry : DriverEntries) {
        if (entry.api != api) {
            continue;
        }
        // A listed API without a factory gets its own exception; an API not in the table leaves
        // the loop and is reported as unknown.
        if (entry.factory == nullptr) {
            ZV_THROW(NotImplementedException("The graphics API %d has no back end in this build.",
                                             static_cast<int>(api)));
        }
        return entry.factory(parameters);
    }
    ZV_THROW(ArgumentException("Unknown graphics API %d.", static_cast<int>(api)));
}

}  // namespace Driver
}  // namespace zv
