/*
 * Converts raw controller readings into the common JoystickDeviceState, and vibration settings
 * into device units. MapXInput and MapDirectInput scale axes to floats, reduce buttons to booleans
 * and turn the D-pad or hat into direction flags, so the result has one form for both kinds of
 * device. Nothing is kept between calls. The same unit also decides from a device id string
 * whether a device is an XInput one.
 */
#include "Input/JoystickMapping.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace zv::detail {

namespace {

constexpr float ThumbScale = 1.0f / 32767.0f;
constexpr float TriggerScale = 1.0f / 255.0f;
constexpr float DirectInputScale = 0.001f;
constexpr int MaxPower = 1000;

// Button i of the record is the pad's button XInputButtons[i].
constexpr uint16_t XInputButtons[] = {
    XInputReading::A,           XInputReading::B,         XInputReading::X,    XInputReading::Y,
    XInputReading::LeftShoulder, XInputReading::RightShoulder, XInputReading::Back, XInputReading::Start,
    XInputReading::LeftThumb,   XInputReading::RightThumb,
};

struct DPadEntry
{
    uint16_t button;
    uint32_t pov;
};

// Checked in this order; the first button held wins.
constexpr DPadEntry XInputDPad[] = {
    {XInputReading::DPadLeft, JoystickDeviceState::PovLeft},
    {XInputReading::DPadRight, JoystickDeviceState::PovRight},
    {XInputReading::DPadUp, JoystickDeviceState::PovUp},
    {XInputReading::DPadDown, JoystickDeviceState::PovDown},
};

// -32768 would give a little less than -1.
float ThumbAxis(int16_t value)
{
    return std::max(-1.0f, static_cast<float>(value) * ThumbScale);
}

int ClampPower(int power)
{
    return std::clamp(power, 0, MaxPower);
}

unsigned ReadHexAfter(const char* text, const char* tag)
{
    const char* at = std::strstr(text, tag);
    unsigned value = 0;
    // At most four hex digits are read, ending early at a character such as '&'; a missing tag or
    // number gives 0.
    if (at == nullptr || std::sscanf(at + std::strlen(tag), "%4X", &value) != 1) {
        return 0;
    }
    return value;
}

}  // namespace

void JoystickMapping::MapXInput(const XInputReading& reading, JoystickDeviceState& state)
{
    for (size_t i = 0; i < std::size(XInputButtons); ++i) {
        state.buttons[i] = (reading.buttons & XInputButtons[i]) != 0;
    }
    state.axes[0] = ThumbAxis(reading.thumbLX);
    state.axes[1] = ThumbAxis(reading.thumbLY);
    state.axes[2] = ThumbAxis(reading.thumbRX);
    state.axes[3] = ThumbAxis(reading.thumbRY);
    state.axes[4] = static_cast<float>(reading.leftTrigger) * TriggerScale;
    state.axes[5] = static_cast<float>(reading.rightTrigger) * TriggerScale;
    state.axes[6] = 0.0f;
    state.axes[7] = 0.0f;
    // The D-pad appears only here, not among the buttons.
    state.pov = PovFromXInputButtons(reading.buttons);
}

void JoystickMapping::MapDirectInput(const DirectInputReading& reading, JoystickDeviceState& state)
{
    // Clears entries that a DirectInput reading does not fill, such as axes 6 and 7.
    state = JoystickDeviceState{};
    for (int i = 0; i < DirectInputReading::ButtonCount; ++i) {
        state.buttons[i] = (reading.buttons[i] & 0x80) != 0;
    }
    state.axes[0] = static_cast<float>(reading.x) * DirectInputScale;
    state.axes[1] = static_cast<float>(reading.y) * DirectInputScale;
    state.axes[2] = static_cast<float>(reading.z) * DirectInputScale;
    // The order is not that of the names: slot 3 holds rz, while rx and ry follow in slots 4 and
    // 5.
    state.axes[3] = static_cast<float>(reading.rz) * DirectInputScale;
    state.axes[4] = static_cast<float>(reading.rx) * DirectInputScale;
    state.axes[5] = static_cast<float>(reading.ry) * DirectInputScale;
    state.pov = PovFromHatAngle(reading.pov);
}

uint32_t JoystickMapping::PovFromXInputButtons(uint16_t buttons)
{
    for (const DPadEntry& entry : XInputDPad) {
        if ((buttons & entry.button) != 0) {
            return entry.pov;
        }
    }
    return 0;
}

uint32_t JoystickMapping::PovFromHatAngle(uint32_t pov)
{
    if ((pov & 0xFFFF) == DirectInputReading::PovCentred) {
        return 0;
    }
    // Angles are hundredths of a degree clockwise from up. The two directions are decided
    // separately, so 4500 gives right and up, 13500 right and down, while 9000 gives right alone
    // and 0 up alone.
    uint32_t result = 0;
    if (pov > 0 && pov < 18000) {
        result |= JoystickDeviceState::PovRight;
    } else if (pov > 18000) {
        result |= JoystickDeviceState::PovLeft;
    }
    if (pov > 9000 && pov < 27000) {
        result |= JoystickDeviceState::PovDown;
    } else if (pov < 9000 || pov > 27000) {
        result |= JoystickDeviceState::PovUp;
    }
    return result;
}

uint16_t JoystickMapping::XInputMotorSpeed(int power)
{
    // Power 500 gives 32767 and 1000 gives 65535; the clamp also keeps the product within int.
    return static_cast<uint16_t>(ClampPower(power) * 65535 / MaxPower);
}

int32_t JoystickMapping::ForceFeedbackMagnitude(int power)
{
    // Maps 1000 to 10000, the nominal maximum of DirectInput.
    return ClampPower(power) * 10;
}

uint32_t JoystickMapping::SinePeriod(int time)
{
    // Multiplied in 64 bits and then capped: 429496 still fits, while 429497 would exceed 32 bits
    // and yields 0xFFFFFFFF.
    const uint64_t period = static_cast<uint64_t>(std::max(time, 0)) * 10000u;
    return static_cast<uint32_t>(std::min<uint64_t>(period, 0xFFFFFFFFu));
}

bool JoystickMapping::IsXInputDeviceId(const char* deviceId, uint32_t productId)
{
    if (deviceId == nullptr || std::strstr(deviceId, "IG_") == nullptr) {
        return false;
    }
    const uint32_t vendor = ReadHexAfter(deviceId, "VID_");
    const uint32_t product = ReadHexAfter(deviceId, "PID_");
    // The product goes in the high half, the vendor in the low: VID_1234 with PID_5678 matches
    // 0x56781234.
    return ((product << 16) | vendor) == productId;
}

}  // namespace zv::detail
