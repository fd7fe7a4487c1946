#pragma once

#include "Input/IJoystickDevice.h"
#include "Input/JoystickMapping.h"
#include "Input/VibrationTimer.h"
#include "Input/XInputReading.h"

#include <cstdint>

namespace inputtest {

// A scripted XInput-shaped pad: the test sets the reading and the clock, and
// reads back the motor speeds the device would have sent.
class FakeJoystickDevice : public zv::detail::IJoystickDevice
{
public:
    explicit FakeJoystickDevice(const uint32_t* clock) : mTimer([clock] { return *clock; }) {}

    bool IsXInputDevice() const override { return true; }
    void GetJoystickDeviceState(zv::JoystickDeviceState& state) override
    {
        zv::detail::JoystickMapping::MapXInput(reading, state);
    }
    void StartVibration(int power, int time) override
    {
        motorSpeed = zv::detail::JoystickMapping::XInputMotorSpeed(power);
        mTimer.Start(time);
    }
    void StopVibration() override { motorSpeed = 0; }
    void Update() override
    {
        ++updateCount;
        if (mTimer.IsDue()) {
            mTimer.Clear();
            StopVibration();
        }
    }

    zv::detail::XInputReading reading;
    uint16_t motorSpeed = 0;
    int updateCount = 0;

private:
    zv::detail::VibrationTimer mTimer;
};

}  // namespace inputtest
