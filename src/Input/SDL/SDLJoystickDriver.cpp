/*
 * Reads and rumbles one controller through SDL. A device holds either a game controller or a plain
 * joystick, and that choice decides the later paths: the first is rebuilt as an XInput reading,
 * the second as a DirectInput reading, and JoystickMapping turns both into the common state.
 * Vibration starts with no limit on SDL's side, so the timer ends it, and that works only while
 * Update keeps being called. Dispose closes the handle, after which reads and vibration calls
 * reach no device.
 */
#include "SDL/SDLJoystickDriver.h"

#include "Input/DirectInputReading.h"
#include "Input/JoystickMapping.h"
#include "Input/XInputReading.h"

#include <algorithm>

namespace zv {

namespace {

struct ControllerButton
{
    SDL_GameControllerButton button;
    uint16_t xinputButton;
};

// The last four rows feed the D-pad bits that MapXInput turns into a direction.
const ControllerButton ControllerButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, detail::XInputReading::A},
    {SDL_CONTROLLER_BUTTON_B, detail::XInputReading::B},
    {SDL_CONTROLLER_BUTTON_X, detail::XInputReading::X},
    {SDL_CONTROLLER_BUTTON_Y, detail::XInputReading::Y},
    {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, detail::XInputReading::LeftShoulder},
    {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, detail::XInputReading::RightShoulder},
    {SDL_CONTROLLER_BUTTON_BACK, detail::XInputReading::Back},
    {SDL_CONTROLLER_BUTTON_START, detail::XInputReading::Start},
    {SDL_CONTROLLER_BUTTON_LEFTSTICK, detail::XInputReading::LeftThumb},
    {SDL_CONTROLLER_BUTTON_RIGHTSTICK, detail::XInputReading::RightThumb},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, detail::XInputReading::DPadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, detail::XInputReading::DPadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, detail::XInputReading::DPadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, detail::XInputReading::DPadRight},
};

struct HatAngle
{
    Uint8 hat;
    uint32_t angle;  // hundredths of a degree clockwise from up
};

const HatAngle HatAngles[] = {
    {SDL_HAT_UP, 0},        {SDL_HAT_RIGHTUP, 4500},  {SDL_HAT_RIGHT, 9000},     {SDL_HAT_RIGHTDOWN, 13500},
    {SDL_HAT_DOWN, 18000},  {SDL_HAT_LEFTDOWN, 22500}, {SDL_HAT_LEFT, 27000},    {SDL_HAT_LEFTUP, 31500},
};

int32_t DirectInputAxis(Sint16 value)
{
    // Scales to -1000..1000, truncating toward zero: 16384 gives 500 and -32768 gives -1000.
    // MapDirectInput then multiplies by 0.001.
    return std::max(-1000, static_cast<int32_t>(value) * 1000 / 32767);
}

uint32_t HatToAngle(Uint8 hat)
{
    for (const HatAngle& entry : HatAngles) {
        if (entry.hat == hat) {
            return entry.angle;
        }
    }
    // A centred hat has no row; a low word of 0xFFFF is how DirectInput reports the centre.
    return 0xFFFFFFFF;
}

// SDL's Y axes grow downwards, XInput's upwards.
int16_t FlipAxis(Sint16 value)
{
    // Negating -32768 gives 32768, which does not fit an int16_t, so it is capped at 32767.
    return static_cast<int16_t>(std::min(32767, -static_cast<int32_t>(value)));
}

uint8_t TriggerValue(Sint16 value)
{
    // Brings SDL's 0 to 32767 down to XInput's byte: 16384 gives 127.
    return static_cast<uint8_t>(std::clamp(static_cast<int32_t>(value), 0, 32767) * 255 / 32767);
}

// Milliseconds, so the times passed to StartVibration are milliseconds too.
uint32_t TickCount()
{
    return SDL_GetTicks();
}

}  // namespace

SDLJoystickDriver::SDLJoystickDriver() : mTimer(&TickCount) {}

SDLJoystickDriver::~SDLJoystickDriver()
{
    Dispose();
}

RefPtr<SDLJoystickDriver> SDLJoystickDriver::OpenGameController(int deviceIndex, int userIndex)
{
    RefPtr<SDLJoystickDriver> driver(new SDLJoystickDriver(), false);
    driver->mController = SDL_GameControllerOpen(deviceIndex);
    if (driver->mController == nullptr) {
        return nullptr;
    }
    // A user index of 0 or more is what makes IsXInputDevice true; OpenJoystick leaves it at -1.
    driver->mUserIndex = userIndex;
    driver->mHasRumble = true;
    return driver;
}

RefPtr<SDLJoystickDriver> SDLJoystickDriver::OpenJoystick(int deviceIndex)
{
    RefPtr<SDLJoystickDriver> driver(new SDLJoystickDriver(), false);
    driver->mJoystick = SDL_JoystickOpen(deviceIndex);
    if (driver->mJoystick == nullptr) {
        return nullptr;
    }
    // Rumble stands in for a force-feedback effect.
    driver->mHasRumble = SDL_JoystickHasRumble(driver->mJoystick) == SDL_TRUE;
    return driver;
}

void SDLJoystickDriver::Dispose()
{
    if (mController != nullptr) {
        SDL_GameControllerClose(mController);
        // Nulling the handles lets the destructor call Dispose again without closing twice.
        mController = nullptr;
    }
    if (mJoystick != nullptr) {
        SDL_JoystickClose(mJoystick);
        mJoystick = nullptr;
    }
}

void SDLJoystickDriver::GetJoystickDeviceState(JoystickDeviceState& state)
{
    if (mController != nullptr) {
        ReadGameController(state);
    } else if (mJoystick != nullptr) {
        ReadJoystick(state);
    }
}

// A detached pad leaves the record as it was, as XInput does.
void SDLJoystickDriver::ReadGameController(JoystickDeviceState& state)
{
    // Refreshes SDL's state here, so the reading does not depend on an event loop having run.
    SDL_GameControllerUpdate();
    if (SDL_GameControllerGetAttached(mController) != SDL_TRUE) {
        return;
    }
    detail::XInputReading reading;
    for (const ControllerButton& entry : ControllerButtons) {
        if (SDL_GameControllerGetButton(mController, entry.button) != 0) {
            reading.buttons |= entry.xinputButton;
        }
    }
    reading.thumbLX = SDL_GameControllerGetAxis(mController, SDL_CONTROLLER_AXIS_LEFTX);
    reading.thumbLY = FlipAxis(SDL_GameControllerGetAxis(mController, SDL_CONTROLLER_AXIS_LEFTY));
    reading.thumbRX = SDL_GameControllerGetAxis(mController, SDL_CONTROLLER_AXIS_RIGHTX);
    reading.thumbRY = FlipAxis(SDL_GameControllerGetAxis(mController, SDL_CONTROLLER_AXIS_RIGHTY));
    reading.leftTrigger = TriggerValue(SDL_GameControllerGetAxis(mController, SDL_CONTROLLER_AXIS_TRIGGERLEFT));
    reading.rightTrigger = TriggerValue(SDL_GameControllerGetAxis(mController, SDL_CONTROLLER_AXIS_TRIGGERRIGHT));
    detail::JoystickMapping::MapXInput(reading, state);
}

// SDL's axes 0 to 5 stand for X, Y, Z, Rx, Ry, Rz; a detached device reads
// as all zero, as a failed DirectInput read does.
void SDLJoystickDriver::ReadJoystick(JoystickDeviceState& state)
{
    SDL_JoystickUpdate();
    if (SDL_JoystickGetAttached(mJoystick) != SDL_TRUE) {
        state = JoystickDeviceState{};
        return;
    }
    int32_t axes[6] = {};
    // Axes the device lacks stay 0; an error count of -1 skips the loop.
    const int axisCount = std::min(SDL_JoystickNumAxes(mJoystick), 6);
    for (int i = 0; i < axisCount; ++i) {
        axes[i] = DirectInputAxis(SDL_JoystickGetAxis(mJoystick, i));
    }
    // MapDirectInput reorders the axes: SDL axis 5 becomes rz and ends in slot 3 of the state,
    // axis 3 becomes rx and ends in slot 4.
    detail::DirectInputReading reading;
    reading.x = axes[0];
    reading.y = axes[1];
    reading.z = axes[2];
    reading.rx = axes[3];
    reading.ry = axes[4];
    reading.rz = axes[5];
    const int buttonCount = std::min(SDL_JoystickNumButtons(mJoystick), detail::DirectInputReading::ButtonCount);
    for (int i = 0; i < buttonCount; ++i) {
        // 0x80 is the bit MapDirectInput tests.
        reading.buttons[i] = SDL_JoystickGetButton(mJoystick, i) != 0 ? 0x80 : 0;
    }
    // Only the first hat counts; with none, pov keeps its initial value.
    if (SDL_JoystickNumHats(mJoystick) > 0) {
        reading.pov = HatToAngle(SDL_JoystickGetHat(mJoystick, 0));
    }
    detail::JoystickMapping::MapDirectInput(reading, state);
}

void SDLJoystickDriver::StartVibration(int power, int time)
{
    if (mController != nullptr) {
        const Uint16 speed = detail::JoystickMapping::XInputMotorSpeed(power);
        // No time limit of SDL's: the engine's timer ends the vibration.
        SDL_GameControllerRumble(mController, speed, speed, 0);
    } else if (mJoystick != nullptr && mHasRumble) {
        // Goes through the 0 to 10000 force-feedback scale and on to 16 bits: power 500 becomes
        // 5000 and then 32767, the same speed as on the controller path.
        const auto speed =
            static_cast<Uint16>(detail::JoystickMapping::ForceFeedbackMagnitude(power) * 65535 / 10000);
        SDL_JoystickRumble(mJoystick, speed, speed, 0);
    }
    // A time of 0 or less clears the timer, so the vibration lasts until it is stopped or started
    // anew. A new start replaces a time still running.
    mTimer.Start(time);
}

void SDLJoystickDriver::StopVibration()
{
    if (mController != nullptr) {
        SDL_GameControllerRumble(mController, 0, 0, 0);
    } else if (mJoystick != nullptr && mHasRumble) {
        SDL_JoystickRumble(mJoystick, 0, 0, 0);
        mTimer.Clear();
    }
}

void SDLJoystickDriver::Update()
{
    if (mTimer.IsDue()) {
        // Cleared here because StopVibration does not touch the timer on the controller path;
        // otherwise every later Update would stop the pad again.
        mTimer.Clear();
        StopVibration();
    }
}

}  // namespace zv
