#pragma once

#include <cstdint>

namespace zv::detail {

// What a DirectInput joystick reports with its axis ranges set to -1000 to
// 1000, in the engine's own record.
struct DirectInputReading
{
    static constexpr int ButtonCount = 16;
    // Low 16 bits of a centred hat.
    static constexpr uint32_t PovCentred = 0xFFFF;

    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
    int32_t rx = 0;
    int32_t ry = 0;
    int32_t rz = 0;
    uint32_t pov = 0xFFFFFFFF;  // hundredths of a degree clockwise from up
    uint8_t buttons[ButtonCount] = {};  // pressed when the high bit is set
};

}  // namespace zv::detail
