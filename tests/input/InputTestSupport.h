/*
 * Builds platform events and a ready input manager, so that tests can simulate input without a
 * window. The helpers zero an event and fill in just the fields of its kind. ManagerFixture sends
 * key events through its manager, and what a test reads from Pad follows at the next UpdateFrame.
 */
#pragma once

#include "Base/RefPtr.h"
#include "Input/InputDriver.h"
#include "Input/InputManager.h"
#include "Platform/Keys.h"
#include "Platform/ModifierKeys.h"
#include "Platform/MouseButton.h"
#include "Platform/PlatformEventArgs.h"

namespace inputtest {

inline zv::PlatformEventArgs KeyEvent(zv::PlatformEventType type, zv::Keys key,
                                      zv::ModifierKeys modifiers = zv::ModifierKeys::None)
{
    zv::PlatformEventArgs e{};
    e.type = type;
    e.key.keyCode = static_cast<int32_t>(key);
    e.key.modifierKeys = modifiers.GetValue();
    return e;
}

// The button is a plain integer so that tests can also pass values outside the driver's table.
inline zv::PlatformEventArgs MouseEvent(zv::PlatformEventType type, int32_t button, int16_t x = 0, int16_t y = 0)
{
    zv::PlatformEventArgs e{};
    e.type = type;
    e.mouse.button = button;
    e.mouse.x = x;
    e.mouse.y = y;
    return e;
}

inline zv::PlatformEventArgs WheelEvent(int16_t delta)
{
    zv::PlatformEventArgs e{};
    e.type = zv::PlatformEventType::MouseWheel;
    e.wheel.delta = delta;
    return e;
}

// An input manager over a plain driver: no window, no controllers unless a
// test adds scripted ones.
class ManagerFixture
{
public:
    ManagerFixture()
    {
        mDriver = zv::NewObject<zv::InputDriver>();
        mManager = zv::NewObject<zv::detail::InputManager>();
        zv::detail::InputManager::ConfigData data;
        // Supplying the driver here is what lets Initialize succeed without a window.
        data.driver = mDriver;
        mManager->Initialize(data);
    }
    // Also gives up the process-wide instance, which would otherwise still be set in the next
    // test.
    ~ManagerFixture() { mManager->Finalize(); }

    void Press(zv::Keys key) { mManager->OnEvent(KeyEvent(zv::PlatformEventType::KeyDown, key)); }
    void Release(zv::Keys key) { mManager->OnEvent(KeyEvent(zv::PlatformEventType::KeyUp, key)); }

    zv::detail::InputManager* Manager() const { return mManager.Get(); }
    zv::InputDriver* Driver() const { return mDriver.Get(); }
    // Null once the manager is finalised.
    zv::InputController* Pad() const { return mManager->GetVirtualPad(0); }

private:
    zv::RefPtr<zv::InputDriver> mDriver;
    zv::RefPtr<zv::detail::InputManager> mManager;
};

}  // namespace inputtest
