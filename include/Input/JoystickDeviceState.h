#pragma once

#include <cstdint>

namespace zv {

// One controller's state in the same shape for every kind of device.
struct JoystickDeviceState
{
    static constexpr int AxisCount = 8;
    static constexpr int ButtonCount = 16;

    // Direction-pad bits; diagonals set two.
    static constexpr uint32_t PovUp = 1;
    static constexpr uint32_t PovRight = 2;
    static constexpr uint32_t PovDown = 4;
    static constexpr uint32_t PovLeft = 8;

    float axes[AxisCount] = {};  // -1 to 1, triggers 0 to 1; axes 6 and 7 stay 0
    uint32_t pov = 0;            // 0 when centred
    bool buttons[ButtonCount] = {};
};

}  // namespace zv
