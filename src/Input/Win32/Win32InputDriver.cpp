/*
 * Finds the attached game controllers on Windows and hands them to the base driver. Initialize
 * creates the DirectInput object once and then enumerates; for each device WMI is asked whether it
 * is an XInput pad, and JoystickEnumerator has it opened by user index or as a DirectInput device.
 * The WMI answer is a search through the plug and play device ids for one that names the same
 * product. Enumeration runs synchronously, so its context can live on the stack.
 */
#include "Win32/Win32InputDriver.h"

#include "Base/Exception.h"
#include "Input/JoystickEnumerator.h"
#include "Input/JoystickMapping.h"
#include "Win32/Win32JoystickDriver.h"

#include <objbase.h>
#include <oleauto.h>
#include <wbemidl.h>

#include <string>

namespace zv {

namespace {

// Releases a COM interface on every way out.
template <typename T>
class ComHolder
{
public:
    ComHolder() = default;
    ~ComHolder()
    {
        if (mPtr != nullptr) {
            mPtr->Release();
        }
    }
    ComHolder(const ComHolder&) = delete;
    ComHolder& operator=(const ComHolder&) = delete;
    // Meant for out parameters. Writing through it does not release a pointer held before, so each
    // holder is filled once.
    T** operator&() { return &mPtr; }
    T* operator->() const { return mPtr; }
    T* Get() const { return mPtr; }

private:
    T* mPtr = nullptr;
};

// WMI expects a BSTR, which carries its length in front of the text, so a plain literal will not
// do.
class BStr
{
public:
    explicit BStr(const wchar_t* text) : mText(SysAllocString(text)) {}
    ~BStr() { SysFreeString(mText); }
    BStr(const BStr&) = delete;
    BStr& operator=(const BStr&) = delete;
    operator BSTR() const { return mText; }

private:
    BSTR mText;
};

// Device ids are plain ASCII.
std::string Narrow(const wchar_t* text)
{
    std::string result;
    for (; *text != 0; ++text) {
        result.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    }
    return result;
}

// A failure on the way answers false, and the device then takes the DirectInput route.
bool QueryXInputDevice(uint32_t productId)
{
    ComHolder<IWbemLocator> locator;
    if (FAILED(CoCreateInstance(CLSID_WbemLocator, nullptr, CLSCTX_INPROC_SERVER, IID_IWbemLocator,
                                reinterpret_cast<void**>(&locator))) ||
        locator.Get() == nullptr) {
        return false;
    }
    BStr nameSpace(L"\\\\.\\root\\cimv2");
    BStr className(L"Win32_PNPEntity");
    BStr deviceIdName(L"DeviceID");
    ComHolder<IWbemServices> services;
    if (FAILED(locator->ConnectServer(nameSpace, nullptr, nullptr, nullptr, 0, nullptr, nullptr, &services)) ||
        services.Get() == nullptr) {
        return false;
    }
    // Without impersonation WMI may refuse the calls made through this proxy.
    CoSetProxyBlanket(services.Get(), RPC_C_AUTHN_WINNT, RPC_C_AUTHZ_NONE, nullptr, RPC_C_AUTHN_LEVEL_CALL,
                      RPC_C_IMP_LEVEL_IMPERSONATE, nullptr, EOAC_NONE);
    ComHolder<IEnumWbemClassObject> devices;
    if (FAILED(services->CreateInstanceEnum(className, 0, nullptr, &devices)) || devices.Get() == nullptr) {
        return false;
    }
    constexpr ULONG BatchSize = 20;
    for (;;) {
        IWbemClassObject* batch[BatchSize] = {};
        ULONG returned = 0;
        // Waits up to 10 seconds for up to 20 objects. A final short batch counts as success, so
        // the end is recognised by an empty one; a timeout with nothing returned ends the search
        // too.
        const HRESULT result = devices->Next(10000, BatchSize, batch, &returned);
        if (FAILED(result) || returned == 0) {
            return false;
        }
        bool found = false;
        for (ULONG i = 0; i < returned; ++i) {
            VARIANT value;
            // Makes VariantClear valid even when Get is skipped or fails.
            VariantInit(&value);
            // After a match the loop goes on, because the other objects in the batch still have to
            // be released.
            if (!found && SUCCEEDED(batch[i]->Get(deviceIdName, 0, &value, nullptr, nullptr)) &&
                value.vt == VT_BSTR && value.bstrVal != nullptr) {
                found = detail::JoystickMapping::IsXInputDeviceId(Narrow(value.bstrVal).c_str(), productId);
            }
            VariantClear(&value);
            batch[i]->Release();
        }
        if (found) {
            return true;
        }
    }
}

}  // namespace

Win32InputDriver::Win32InputDriver() = default;

Win32InputDriver::~Win32InputDriver()
{
    // The devices go before the DirectInput object that created them.
    ReleaseJoysticks();
    if (mDirectInput != nullptr) {
        mDirectInput->Release();
        mDirectInput = nullptr;
    }
}

void Win32InputDriver::Initialize(HWND windowHandle)
{
    mWindowHandle = windowHandle;
    if (mDirectInput == nullptr) {
        IDirectInput8A* directInput = nullptr;
        HRESULT result = CoCreateInstance(CLSID_DirectInput8, nullptr, CLSCTX_ALL, IID_IDirectInput8A,
                                          reinterpret_cast<void**>(&directInput));
        if (FAILED(result)) {
            ZV_THROW(COMException(result));
        }
        // An object made by CoCreateInstance has to be initialised before use, unlike one from
        // DirectInput8Create.
        result = directInput->Initialize(GetModuleHandleA(nullptr), DIRECTINPUT_VERSION);
        if (FAILED(result)) {
            directInput->Release();
            ZV_THROW(COMException(result));
        }
        // Stored only once usable, so after a failure the next Initialize starts afresh.
        mDirectInput = directInput;
    }
    CreateJoysticks();
}

void Win32InputDriver::CreateJoysticks()
{
    ReleaseJoysticks();
    detail::JoystickEnumerator::Hooks hooks;
    hooks.isXInputDevice = [](uint32_t, const void* instance) {
        return IsXInputDevice(static_cast<const DIDEVICEINSTANCEA*>(instance)->guidProduct);
    };
    hooks.createXInputDevice = [this](int userIndex, const void*) { return CreateXInputDevice(userIndex); };
    hooks.createDirectInputDevice = [this](const void* instance) {
        return CreateDirectInputDevice(*static_cast<const DIDEVICEINSTANCEA*>(instance));
    };
    detail::JoystickEnumerator enumerator(*this, hooks);
    CallbackGuard guard;
    EnumerationContext context{&enumerator, &guard};
    const HRESULT result =
        mDirectInput->EnumDevices(DI8DEVCLASS_GAMECTRL, &Win32InputDriver::EnumJoysticksCallback, &context,
                                  DIEDFL_ATTACHEDONLY);
    // Taken before the rethrow, so the count matches the pads already added even when enumeration
    // was cut short.
    mXInputCount = enumerator.GetXInputCount();
    // An exception from the callback outranks the result of EnumDevices itself.
    guard.RethrowIfAny();
    if (FAILED(result)) {
        ZV_THROW(COMException(result));
    }
}

// No exception may leave the callback: it is kept and raised once
// EnumDevices has returned.
BOOL CALLBACK Win32InputDriver::EnumJoysticksCallback(LPCDIDEVICEINSTANCEA instance, LPVOID context)
{
    auto* enumeration = static_cast<EnumerationContext*>(context);
    // Data1 holds the product id in the high half and the vendor id in the low, the form
    // IsXInputDeviceId compares.
    const bool done = enumeration->guard->Run(
        [&] { enumeration->enumerator->AddDevice(instance->guidProduct.Data1, instance); });
    return done ? DIENUM_CONTINUE : DIENUM_STOP;
}

RefPtr<detail::IJoystickDevice> Win32InputDriver::CreateXInputDevice(int userIndex)
{
    RefPtr<Win32JoystickDriver> joystick = NewObject<Win32JoystickDriver>();
    // XInput addresses pads by user index, so there is no device pointer to pass.
    joystick->Initialize(nullptr, mWindowHandle, userIndex, true);
    return joystick;
}

// A device that cannot be created or queried is skipped.
RefPtr<detail::IJoystickDevice> Win32InputDriver::CreateDirectInputDevice(const DIDEVICEINSTANCEA& instance)
{
    IDirectInputDevice8A* device = nullptr;
    if (FAILED(mDirectInput->CreateDevice(instance.guidInstance, &device, nullptr)) || device == nullptr) {
        return nullptr;
    }
    DIDEVCAPS caps = {};
    caps.dwSize = sizeof(DIDEVCAPS);
    if (FAILED(device->GetCapabilities(&caps))) {
        device->Release();
        return nullptr;
    }
    RefPtr<Win32JoystickDriver> joystick = NewObject<Win32JoystickDriver>();
    joystick->Initialize(device, mWindowHandle, -1, (caps.dwFlags & DIDC_FORCEFEEDBACK) != 0);
    return joystick;
}

void Win32InputDriver::ReleaseJoysticks()
{
    InputDriver::ReleaseJoysticks();
    mXInputCount = 0;
}

bool Win32InputDriver::IsXInputDevice(const GUID& productGuid)
{
    // Fails harmlessly when the thread is in another apartment already.
    const bool comInitialized = SUCCEEDED(CoInitialize(nullptr));
    // The query sits in its own function so that its COM pointers are released before
    // CoUninitialize runs.
    const bool answer = QueryXInputDevice(productGuid.Data1);
    if (comInitialized) {
        // Each successful CoInitialize needs its own CoUninitialize, even if COM was running on
        // the thread already.
        CoUninitialize();
    }
    return answer;
}

}  // namespace zv
