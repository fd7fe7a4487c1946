#pragma once

#include "Input/DirectInputReading.h"
#include "Input/JoystickDeviceState.h"
#include "Input/XInputReading.h"

#include <cstdint>

namespace zv::detail {

// The arithmetic between raw controller readings and the engine's state
// record and vibration values; both targets' controller drivers use it.
class JoystickMapping
{
public:
    // Fills buttons 0 to 9, the axes and the direction pad; buttons 10 to
    // 15 keep their values.
    static void MapXInput(const XInputReading& reading, JoystickDeviceState& state);
    // Fills the whole record.
    static void MapDirectInput(const DirectInputReading& reading, JoystickDeviceState& state);

    // One direction only, left before right before up before down.
    static uint32_t PovFromXInputButtons(uint16_t buttons);
    // Diagonals give two bits; a centred hat gives 0.
    static uint32_t PovFromHatAngle(uint32_t pov);

    // Power is limited to 0 to 1000 first.
    static uint16_t XInputMotorSpeed(int power);
    static int32_t ForceFeedbackMagnitude(int power);
    // The sine period in microseconds for a timed vibration.
    static uint32_t SinePeriod(int time);

    // Whether a plug-and-play device id ("...VID_045E&PID_028E&IG_00...")
    // names an XInput device whose product id (product << 16 | vendor)
    // is productId.
    static bool IsXInputDeviceId(const char* deviceId, uint32_t productId);
};

}  // namespace zv::detail
