#pragma once

#include <cstdint>

namespace zv::detail {

// What an XInput pad reports, in the engine's own record so that the
// mapping can be tested without the system's headers.
struct XInputReading
{
    static constexpr uint16_t DPadUp = 0x0001;
    static constexpr uint16_t DPadDown = 0x0002;
    static constexpr uint16_t DPadLeft = 0x0004;
    static constexpr uint16_t DPadRight = 0x0008;
    static constexpr uint16_t Start = 0x0010;
    static constexpr uint16_t Back = 0x0020;
    static constexpr uint16_t LeftThumb = 0x0040;
    static constexpr uint16_t RightThumb = 0x0080;
    static constexpr uint16_t LeftShoulder = 0x0100;
    static constexpr uint16_t RightShoulder = 0x0200;
    static constexpr uint16_t A = 0x1000;
    static constexpr uint16_t B = 0x2000;
    static constexpr uint16_t X = 0x4000;
    static constexpr uint16_t Y = 0x8000;

    uint16_t buttons = 0;
    uint8_t leftTrigger = 0;
    uint8_t rightTrigger = 0;
    int16_t thumbLX = 0;
    int16_t thumbLY = 0;  // positive up
    int16_t thumbRX = 0;
    int16_t thumbRY = 0;
};

}  // namespace zv::detail
