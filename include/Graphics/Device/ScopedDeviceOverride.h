#pragma once

#include "Base/RefPtr.h"
#include "Graphics/Device/IGraphicsDevice.h"

#include <functional>

namespace zv {
namespace Driver {

struct DeviceCreationParameters;

namespace detail {

// While one exists, DriverTable::CreateDevice hands out what its factory
// makes instead of a back end's device, whatever the API: tests give the
// managers a recording device this way. Internal to the engine; overrides
// nest, the innermost wins.
class ScopedDeviceOverride
{
public:
    using Factory = std::function<RefPtr<IGraphicsDevice>(GraphicsAPI api, const DeviceCreationParameters&)>;

    explicit ScopedDeviceOverride(Factory factory);
    ~ScopedDeviceOverride();
    ScopedDeviceOverride(const ScopedDeviceOverride&) = delete;
    ScopedDeviceOverride& operator=(const ScopedDeviceOverride&) = delete;

    // The innermost factory, or an empty one.
    static Factory GetCurrent();

private:
    ScopedDeviceOverride* mPrevious;
    Factory mFactory;
};

}  // namespace detail
}  // namespace Driver
}  // namespace zv
