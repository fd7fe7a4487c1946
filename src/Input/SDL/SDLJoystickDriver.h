#pragma once

#include "Base/RefPtr.h"
#include "Input/IJoystickDevice.h"
#include "Input/VibrationTimer.h"

#include <SDL.h>

namespace zv {

// One controller through SDL: a game controller is read as an XInput pad
// would be, any other joystick as a DirectInput device. Vibration is SDL's
// rumble.
class SDLJoystickDriver : public detail::IJoystickDevice
{
public:
    // Null when SDL cannot open the device.
    static RefPtr<SDLJoystickDriver> OpenGameController(int deviceIndex, int userIndex);
    static RefPtr<SDLJoystickDriver> OpenJoystick(int deviceIndex);

    ~SDLJoystickDriver() override;

    bool IsXInputDevice() const override { return mUserIndex >= 0; }
    int GetUserIndex() const { return mUserIndex; }
    void GetJoystickDeviceState(JoystickDeviceState& state) override;
    void StartVibration(int power, int time) override;
    void StopVibration() override;
    void Update() override;
    void Dispose();

private:
    SDLJoystickDriver();

    void ReadGameController(JoystickDeviceState& state);
    void ReadJoystick(JoystickDeviceState& state);

    SDL_GameController* mController = nullptr;
    SDL_Joystick* mJoystick = nullptr;  // opened by itself only without a controller
    bool mHasRumble = false;
    int mUserIndex = -1;
    detail::VibrationTimer mTimer;
};

}  // namespace zv
