#pragma once

namespace zv {

// Told around every device reset, so that what keeps device resources
// outside the resource list can drop and rebuild them.
class IDeviceResetListener
{
public:
    virtual void OnPreDeviceReset() = 0;
    virtual void OnPostDeviceReset() = 0;
    virtual ~IDeviceResetListener() = default;
};

}  // namespace zv
