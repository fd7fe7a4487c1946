#pragma once

#include "Base/CallbackGuard.h"
#include "Input/InputDriver.h"

#include <windows.h>
#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0800
#endif
#include <dinput.h>

namespace zv {

namespace detail {
class JoystickEnumerator;
}

// Keyboard and mouse from the platform events; DirectInput 8 on the main
// window and the controllers attached at start-up.
class Win32InputDriver : public InputDriver
{
public:
    Win32InputDriver();
    ~Win32InputDriver() override;

    // COM must be initialised on the calling thread. DirectInput failures:
    // zv::COMException; the controllers' set-up failures pass.
    void Initialize(HWND windowHandle);
    // Releases the controllers held so far and enumerates the attached ones.
    void CreateJoysticks();
    void ReleaseJoysticks() override;
    int GetXInputCount() const { return mXInputCount; }

    // Whether the product is an XInput pad, by WMI's plug-and-play devices;
    // false on any WMI failure.
    static bool IsXInputDevice(const GUID& productGuid);

    // What EnumDevices hands to the callback.
    struct EnumerationContext
    {
        detail::JoystickEnumerator* enumerator;
        CallbackGuard* guard;
    };
    // One enumerated device; a failure is kept in the context's guard and
    // stops the enumeration.
    static BOOL CALLBACK EnumJoysticksCallback(LPCDIDEVICEINSTANCEA instance, LPVOID context);

private:
    RefPtr<detail::IJoystickDevice> CreateXInputDevice(int userIndex);
    RefPtr<detail::IJoystickDevice> CreateDirectInputDevice(const DIDEVICEINSTANCEA& instance);

    HWND mWindowHandle = nullptr;
    IDirectInput8A* mDirectInput = nullptr;
    int mXInputCount = 0;
};

}  // namespace zv
