/*
 * Drives one game controller through XInput or DirectInput, depending on whether its user index is
 * zero or greater. Initialize takes the device, makes sure the shared XInput module is loaded,
 * sets the axis ranges and may create a force-feedback effect; state reads and vibration then
 * follow the chosen path. Raw states become a neutral reading, which JoystickMapping maps into the
 * caller's record. A timed vibration ends when Update finds the timer due, so Update has to be
 * called regularly.
 */
#include "Win32/Win32JoystickDriver.h"

#include "Base/CallbackGuard.h"
#include "Base/DllLoader.h"
#include "Base/Exception.h"
#include "Input/DirectInputReading.h"
#include "Input/JoystickMapping.h"
#include "Input/XInputReading.h"

#include <xinput.h>

#include <iterator>
#include <mutex>

namespace zv {

namespace {

using XInputGetStateFunction = DWORD(WINAPI*)(DWORD userIndex, XINPUT_STATE* state);
using XInputSetStateFunction = DWORD(WINAPI*)(DWORD userIndex, XINPUT_VIBRATION* vibration);

// The process-wide XInput module; it stays loaded until the process ends.
struct XInputModule
{
    std::mutex mutex;
    DllLoader loader;                           // guarded by mutex
    XInputGetStateFunction getState = nullptr;  // guarded by mutex
    XInputSetStateFunction setState = nullptr;  // guarded by mutex
};

// The local static is built on first use, and the language makes that safe when several threads
// arrive at once.
XInputModule& GetXInputModule()
{
    static XInputModule module;
    return module;
}

// In order of preference: the search stops at the first name that exists.
const char* const XInputModuleNames[] = {"xinput1_3.dll", "xinput1_2.dll", "xinput1_1.dll"};

constexpr DWORD MagnitudeMax = 10000;

struct AxesContext
{
    Win32JoystickDriver* driver;
    CallbackGuard* guard;
};

uint32_t TickCount()
{
    return GetTickCount();
}

// Only failure codes throw; success codes other than S_OK, such as S_FALSE, pass.
void CheckResult(HRESULT result)
{
    if (FAILED(result)) {
        ZV_THROW(COMException(result));
    }
}

detail::XInputReading ToReading(const XINPUT_GAMEPAD& pad)
{
    detail::XInputReading reading;
    reading.buttons = pad.wButtons;
    reading.leftTrigger = pad.bLeftTrigger;
    reading.rightTrigger = pad.bRightTrigger;
    reading.thumbLX = pad.sThumbLX;
    reading.thumbLY = pad.sThumbLY;
    reading.thumbRX = pad.sThumbRX;
    reading.thumbRY = pad.sThumbRY;
    return reading;
}

detail::DirectInputReading ToReading(const DIJOYSTATE& state)
{
    detail::DirectInputReading reading;
    reading.x = state.lX;
    reading.y = state.lY;
    reading.z = state.lZ;
    reading.rx = state.lRx;
    reading.ry = state.lRy;
    reading.rz = state.lRz;
    // DIJOYSTATE has four hats, of which only the first is used.
    reading.pov = state.rgdwPOV[0];
    for (int i = 0; i < detail::DirectInputReading::ButtonCount; ++i) {
        reading.buttons[i] = state.rgbButtons[i];
    }
    return reading;
}

}  // namespace

// Fills the effect description once; StartVibration later changes only the magnitude and period in
// mPeriodic. DirectInput counts these times in microseconds, so the attack of 500000 lasts half a
// second and the initial period of 1500000 is one and a half seconds.
Win32JoystickDriver::Win32JoystickDriver() : mTimer(&TickCount)
{
    mPeriodic.dwMagnitude = MagnitudeMax;
    mPeriodic.lOffset = 0;
    mPeriodic.dwPhase = 0;
    mPeriodic.dwPeriod = 1500000;

    mEnvelope.dwSize = sizeof(DIENVELOPE);
    mEnvelope.dwAttackLevel = 0;
    mEnvelope.dwAttackTime = 500000;
    mEnvelope.dwFadeLevel = 0;
    mEnvelope.dwFadeTime = 1000000;

    mEffectDescription.dwSize = sizeof(DIEFFECT);
    // Object offsets mean that the axes are named by their place in the data format, so Initialize
    // must set c_dfDIJoystick before it creates the effect.
    mEffectDescription.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    // The effect has no end of its own; it plays until StopVibration stops it.
    mEffectDescription.dwDuration = INFINITE;
    mEffectDescription.dwSamplePeriod = 0;
    mEffectDescription.dwGain = DI_FFNOMINALMAX;
    mEffectDescription.dwTriggerButton = DIEB_NOTRIGGER;
    mEffectDescription.dwTriggerRepeatInterval = 0;
    // Must match the length of both mEffectAxes and mEffectDirections.
    mEffectDescription.cAxes = 2;
    mEffectDescription.rgdwAxes = mEffectAxes;
    mEffectDescription.rglDirection = mEffectDirections;
    mEffectDescription.lpEnvelope = &mEnvelope;
    mEffectDescription.cbTypeSpecificParams = sizeof(DIPERIODIC);
    mEffectDescription.lpvTypeSpecificParams = &mPeriodic;
    mEffectDescription.dwStartDelay = 0;
}

Win32JoystickDriver::~Win32JoystickDriver()
{
    Dispose();
}

void Win32JoystickDriver::LoadXInputModule()
{
    LoadXInputModule(XInputModuleNames, static_cast<int>(std::size(XInputModuleNames)));
}

void Win32JoystickDriver::LoadXInputModule(const char* const* names, int count)
{
    XInputModule& module = GetXInputModule();
    std::lock_guard<std::mutex> lock(module.mutex);
    // getState doubles as the loaded mark, so once a load has succeeded, later calls return here
    // whatever names they pass.
    if (module.getState != nullptr) {
        return;
    }
    const char* found = nullptr;
    for (int i = 0; i < count && found == nullptr; ++i) {
        if (DllLoader::Exists(names[i])) {
            found = names[i];
        }
    }
    if (found == nullptr) {
        ZV_THROW(FileNotFoundException("No XInput module is installed."));
    }
    module.loader.Load(found);
    auto getState = reinterpret_cast<XInputGetStateFunction>(module.loader.GetProcAddress("XInputGetState"));
    auto setState = reinterpret_cast<XInputSetStateFunction>(module.loader.GetProcAddress("XInputSetState"));
    // Both addresses are looked up before either is stored, and getState is stored last. If a
    // lookup throws, the module still counts as not loaded and a later call tries again.
    module.setState = setState;
    module.getState = getState;
}

bool Win32JoystickDriver::IsXInputModuleLoaded()
{
    XInputModule& module = GetXInputModule();
    std::lock_guard<std::mutex> lock(module.mutex);
    return module.getState != nullptr;
}

void Win32JoystickDriver::Initialize(IDirectInputDevice8A* device, HWND window, int xinputUserIndex,
                                     bool forceFeedback)
{
    // The device is ours from here on, whatever fails.
    Dispose();
    // Dispose must come before this assignment, because it releases whatever mDevice holds.
    // LoadXInputModule below may throw, and the destructor then releases the stored device.
    mDevice = device;
    mXInputUserIndex = xinputUserIndex;
    LoadXInputModule();
    if (mDevice == nullptr) {
        return;
    }
    // This format lays the data out as the DIJOYSTATE that GetJoystickDeviceState reads; the two
    // must change together.
    CheckResult(mDevice->SetDataFormat(&c_dfDIJoystick));
    // DirectInput plays force feedback only with exclusive access. Foreground access means the
    // device is lost whenever the window leaves the foreground.
    CheckResult(mDevice->SetCooperativeLevel(window, DISCL_EXCLUSIVE | DISCL_FOREGROUND));
    CallbackGuard guard;
    AxesContext context{this, &guard};
    const HRESULT result = mDevice->EnumObjects(&Win32JoystickDriver::EnumAxesCallback, &context, DIDFT_AXIS);
    // Comes before the HRESULT check so that an exception from the callback reaches the caller as
    // it was thrown.
    guard.RethrowIfAny();
    CheckResult(result);
    if (forceFeedback) {
        CreateEffect();
    }
    // Comes last because the cooperative level and axis ranges can't be changed on an acquired
    // device. The result is ignored: acquiring fails while the window is in the background, and
    // GetJoystickDeviceState tries again.
    mDevice->Acquire();
}

// No exception may leave the callback: it is kept and raised once
// EnumObjects has returned.
BOOL CALLBACK Win32JoystickDriver::EnumAxesCallback(LPCDIDEVICEOBJECTINSTANCEA instance, LPVOID context)
{
    auto* axes = static_cast<AxesContext*>(context);
    // Stays at stop if the lambda throws before it sets an answer.
    BOOL answer = DIENUM_STOP;
    axes->guard->Run([&] {
        DIPROPRANGE range = {};
        range.diph.dwSize = sizeof(DIPROPRANGE);
        range.diph.dwHeaderSize = sizeof(DIPROPHEADER);
        // With DIPH_BYID the object is named by its type and instance identifier, which dwType
        // holds.
        range.diph.dwObj = instance->dwType;
        range.diph.dwHow = DIPH_BYID;
        range.lMin = -1000;
        range.lMax = 1000;
        const HRESULT result = axes->driver->mDevice->SetProperty(DIPROP_RANGE, &range.diph);
        answer = SUCCEEDED(result) ? DIENUM_CONTINUE : DIENUM_STOP;
    });
    return answer;
}

void Win32JoystickDriver::CreateEffect()
{
    CheckResult(mDevice->CreateEffect(GUID_Sine, &mEffectDescription, &mEffect, nullptr));
}

void Win32JoystickDriver::GetJoystickDeviceState(JoystickDeviceState& state)
{
    if (IsXInputDevice()) {
        // Copied out under the lock so that the mutex isn't held during the XInput call. The
        // pointer stays valid because the module is not unloaded while the process runs.
        XInputGetStateFunction getState;
        {
            XInputModule& module = GetXInputModule();
            std::lock_guard<std::mutex> lock(module.mutex);
            getState = module.getState;
        }
        XINPUT_STATE raw = {};
        // An absent pad leaves the record as it was.
        if (getState == nullptr || getState(static_cast<DWORD>(mXInputUserIndex), &raw) != ERROR_SUCCESS) {
            return;
        }
        detail::JoystickMapping::MapXInput(ToReading(raw.Gamepad), state);
        return;
    }
    if (mDevice == nullptr) {
        return;
    }
    DIJOYSTATE raw = {};
    // A read fails when the device has been lost, for example after a switch to another window.
    // The device is acquired again for the next call, and this one reports a default state, so
    // that no button stays pressed.
    if (FAILED(mDevice->GetDeviceState(sizeof(DIJOYSTATE), &raw))) {
        mDevice->Acquire();
        state = JoystickDeviceState{};
        return;
    }
    detail::JoystickMapping::MapDirectInput(ToReading(raw), state);
}

void Win32JoystickDriver::StartVibration(int power, int time)
{
    if (IsXInputDevice()) {
        XInputSetStateFunction setState;
        {
            XInputModule& module = GetXInputModule();
            std::lock_guard<std::mutex> lock(module.mutex);
            setState = module.setState;
        }
        XINPUT_VIBRATION vibration = {};
        vibration.wLeftMotorSpeed = detail::JoystickMapping::XInputMotorSpeed(power);
        vibration.wRightMotorSpeed = vibration.wLeftMotorSpeed;
        if (setState != nullptr) {
            setState(static_cast<DWORD>(mXInputUserIndex), &vibration);
        }
    } else if (mEffect != nullptr) {
        mPeriodic.dwMagnitude = static_cast<DWORD>(detail::JoystickMapping::ForceFeedbackMagnitude(power));
        // A time of zero or less keeps the period of the previous call.
        if (time > 0) {
            mPeriodic.dwPeriod = detail::JoystickMapping::SinePeriod(time);
        }
        // Sends only the type-specific part, mPeriodic; the envelope, axes and duration stay as
        // they were created.
        mEffect->SetParameters(&mEffectDescription, DIEP_TYPESPECIFICPARAMS | DIEP_START);
        mEffect->Start(1, 0);
    }
    mTimer.Start(time);
}

void Win32JoystickDriver::StopVibration()
{
    if (IsXInputDevice()) {
        XInputSetStateFunction setState;
        {
            XInputModule& module = GetXInputModule();
            std::lock_guard<std::mutex> lock(module.mutex);
            setState = module.setState;
        }
        // Zero speed for both motors is how XInput stops a vibration.
        XINPUT_VIBRATION vibration = {};
        if (setState != nullptr) {
            setState(static_cast<DWORD>(mXInputUserIndex), &vibration);
        }
    } else if (mEffect != nullptr) {
        mEffect->Stop();
        mTimer.Clear();
    }
}

void Win32JoystickDriver::Update()
{
    if (mTimer.IsDue()) {
        // Cleared here for both kinds of controller, since StopVibration clears the timer only on
        // the effect path.
        mTimer.Clear();
        StopVibration();
    }
}

// Can be called repeatedly, as each pointer is nulled once released. The effect goes first,
// because it belongs to the device.
void Win32JoystickDriver::Dispose()
{
    if (mEffect != nullptr) {
        mEffect->Unload();
        mEffect->Release();
        mEffect = nullptr;
    }
    if (mDevice != nullptr) {
        mDevice->Unacquire();
        mDevice->Release();
        mDevice = nullptr;
    }
}

}  // namespace zv
