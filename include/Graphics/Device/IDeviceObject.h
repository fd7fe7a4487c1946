#pragma once

#include "Base/RefObject.h"

namespace zv {
namespace Driver {

// An object created through a device; the device's list keeps one
// reference to it for lost-device handling and clean-up.
class IDeviceObject : public RefObject
{
public:
    // Releases what the device loses on a reset, keeping what rebuilds it.
    virtual void OnLostDevice() = 0;
    // Rebuilds what OnLostDevice released.
    virtual void OnResetDevice() = 0;
};

}  // namespace Driver
}  // namespace zv
