/*
 * Ties one input driver to the virtual pads. Initialize takes the configured driver or starts the
 * platform's own, builds pad 0 with its default keys and registers the manager as the shared
 * instance if none is set. After that, events are passed on to the driver, UpdateFrame advances
 * devices and then pads, and GetVirtualButtonState turns a packed binding source into 0 or 1 from
 * the driver's state. Finalize undoes all this and may be called repeatedly.
 */
#include "Input/InputManager.h"

#include "Base/Exception.h"
#include "Input/InputBinding.h"
#include "PlatformInputDriver.h"
#include "Platform/PlatformSupport.h"

namespace zv::detail {

namespace {

struct DefaultBinding
{
    const char* name;
    Keys key;
};

// Pad 0's bindings, added in this order.
const DefaultBinding DefaultBindings[] = {
    {"Left", Keys::Left}, {"Right", Keys::Right}, {"Up", Keys::Up},
    {"Down", Keys::Down}, {"Ok", Keys::Z},        {"Cancel", Keys::X},
};

// A source keeps its key or button number in the low bits and its modifiers from bit 24 up.
constexpr uint32_t KeyMask = 0x00000FFF;
constexpr uint32_t MouseButtonMask = 0x0000FFFF;
constexpr int ModifierShift = 24;
constexpr uint32_t JoystickDevices =
    InputBinding::JoystickButtonDevice | InputBinding::JoystickAxisDevice | InputBinding::JoystickPovDevice;

}  // namespace

std::atomic<InputManager*> InputManager::sInstance{nullptr};

InputManager::InputManager() = default;

InputManager::~InputManager()
{
    Finalize();
}

void InputManager::Initialize(const ConfigData& configData)
{
    if (mInputDriver) {
        ZV_THROW(InvalidOperationException("The input manager is initialised already."));
    }
    RefPtr<InputDriver> driver = configData.driver;
    if (!driver) {
        driver = CreatePlatformInputDriver(PlatformSupport::GetWindowHandle(configData.mainWindow));
    }
    RefPtr<InputController> pad = NewObject<InputController>(this);
    for (const DefaultBinding& binding : DefaultBindings) {
        pad->AddBinding(InputBinding::Create(binding.name, binding.key, ModifierKeys::None).Get());
    }
    // Members are set only after the steps above that can throw, so a failed Initialize leaves the
    // manager empty and can be tried again.
    mInputDriver = driver;
    mVirtualPads[0] = pad;

    InputManager* expected = nullptr;
    // The exchange fails when another manager is registered already, so the first one stays.
    sInstance.compare_exchange_strong(expected, this);
}

void InputManager::Finalize()
{
    for (RefPtr<InputController>& pad : mVirtualPads) {
        pad = nullptr;
    }
    mInputDriver = nullptr;
    InputManager* expected = this;
    // Clears the shared pointer only if it is this manager's.
    sInstance.compare_exchange_strong(expected, nullptr);
}

void InputManager::UpdateFrame()
{
    if (mInputDriver) {
        mInputDriver->UpdateJoysticks();
    }
    for (const RefPtr<InputController>& pad : mVirtualPads) {
        if (pad) {
            pad->UpdateFrame();
        }
    }
}

void InputManager::OnEvent(const PlatformEventArgs& e)
{
    if (mInputDriver) {
        mInputDriver->OnEvent(e);
    }
}

float InputManager::GetVirtualButtonState(const uint32_t& source) const
{
    if ((source & InputBinding::KeyboardDevice) != 0) {
        if ((source >> ModifierShift) != 0) {
            ZV_THROW(NotImplementedException("Key bindings with modifier keys cannot be sampled."));
        }
        const auto key = static_cast<Keys>(source & KeyMask);
        // Without a driver, keys and mouse buttons read as up.
        return mInputDriver && mInputDriver->GetKeyState(key) ? 1.0f : 0.0f;
    }
    if ((source & InputBinding::MouseDevice) != 0) {
        const MouseButton button(static_cast<int32_t>(source & MouseButtonMask));
        return mInputDriver && mInputDriver->GetMouseState(button) ? 1.0f : 0.0f;
    }
    if ((source & JoystickDevices) != 0) {
        ZV_THROW(NotImplementedException("Game-controller bindings cannot be sampled."));
    }
    return 0.0f;
}

InputController* InputManager::GetVirtualPad(int index) const
{
    if (index < 0 || index >= VirtualPadCount) {
        ZV_THROW(OutOfRangeException("Only virtual pad 0 exists."));
    }
    // Null before Initialize and after Finalize.
    return mVirtualPads[index].Get();
}

InputManager* InputManager::GetInstance(InputManager* manager)
{
    return manager != nullptr ? manager : sInstance.load();
}

}  // namespace zv::detail
