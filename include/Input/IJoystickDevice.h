#pragma once

#include "Base/RefObject.h"
#include "Input/JoystickDeviceState.h"

namespace zv::detail {

// One game controller behind the input driver; the platform drivers and the
// tests' scripted devices implement it.
class IJoystickDevice : public RefObject
{
public:
    virtual bool IsXInputDevice() const = 0;
    // Never raises; a device that cannot be read leaves or zeroes the record
    // as its kind does.
    virtual void GetJoystickDeviceState(JoystickDeviceState& state) = 0;
    // Power 0 to 1000; a time of 0 or less has no limit.
    virtual void StartVibration(int power, int time) = 0;
    virtual void StopVibration() = 0;
    // Ends a timed vibration whose time has passed.
    virtual void Update() = 0;
};

}  // namespace zv::detail
