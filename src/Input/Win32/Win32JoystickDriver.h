#pragma once

#include "Input/IJoystickDevice.h"
#include "Input/VibrationTimer.h"

#include <windows.h>
#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif
#include <dinput.h>

namespace zv {

// One game controller: an XInput pad (no DirectInput device, a user index)
// or a DirectInput device, with a sine force-feedback effect when the device
// has force feedback.
class Win32JoystickDriver : public detail::IJoystickDevice
{
public:
    Win32JoystickDriver();
    ~Win32JoystickDriver() override;
    Win32JoystickDriver(const Win32JoystickDriver&) = delete;
    Win32JoystickDriver& operator=(const Win32JoystickDriver&) = delete;

    // Takes over one reference to the device (null for an XInput pad).
    // Failing DirectInput calls: zv::COMException; no XInput module:
    // zv::FileNotFoundException.
    void Initialize(IDirectInputDevice8A* device, HWND window, int xinputUserIndex, bool forceFeedback);
    bool IsXInputDevice() const override { return mXInputUserIndex >= 0; }
    int GetXInputUserIndex() const { return mXInputUserIndex; }
    bool HasEffect() const { return mEffect != nullptr; }
    void GetJoystickDeviceState(JoystickDeviceState& state) override;
    void StartVibration(int power, int time) override;
    void StopVibration() override;
    void Update() override;
    void Dispose();

    // Once per process: the first XInput module of the system's that loads.
    static void LoadXInputModule();
    // The same over a given list of module names; tests use it.
    static void LoadXInputModule(const char* const* names, int count);
    static bool IsXInputModuleLoaded();

private:
    static BOOL CALLBACK EnumAxesCallback(LPCDIDEVICEOBJECTINSTANCEA instance, LPVOID context);
    void CreateEffect();

    IDirectInputDevice8A* mDevice = nullptr;
    IDirectInputEffect* mEffect = nullptr;
    // The effect description points into these fields; the driver is never
    // moved, being reference-counted on the heap.
    DWORD mEffectAxes[2] = {DIJOFS_X, DIJOFS_Y};
    LONG mEffectDirections[2] = {0, 0};
    DIPERIODIC mPeriodic = {};
    DIENVELOPE mEnvelope = {};
    DIEFFECT mEffectDescription = {};
    detail::VibrationTimer mTimer;
    int mXInputUserIndex = -1;
};

}  // namespace zv
