#include "Engine/EngineManager.h"
#include "Input/InputController.h"
#include "Input/InputManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

using namespace zv;

namespace {

// A virtual joystick that SDL sees as attached hardware; it is detached
// when the test ends.
class VirtualJoystick
{
public:
    VirtualJoystick()
    {
        // Like a foreground DirectInput device, SDL ignores joysticks while
        // no window has the focus, which no window on the test display has.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        EXPECT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
        mIndex = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_UNKNOWN, 6, 16, 1);
        EXPECT_GE(mIndex, 0) << SDL_GetError();
        mJoystick = SDL_JoystickOpen(mIndex);
        EXPECT_NE(mJoystick, nullptr) << SDL_GetError();
    }
    ~VirtualJoystick()
    {
        SDL_JoystickClose(mJoystick);
        SDL_JoystickDetachVirtual(mIndex);
        SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    }

    int Index() const { return mIndex; }
    SDL_Joystick* Get() const { return mJoystick; }

private:
    int mIndex = -1;
    SDL_Joystick* mJoystick = nullptr;
};

}  // namespace

TEST(SDLJoystickTest, VirtualJoystickReachesTheDriverButNotThePads)
{
    VirtualJoystick stick;
    ASSERT_NE(stick.Get(), nullptr);
    ASSERT_EQ(SDL_IsGameController(stick.Index()), SDL_FALSE);
    SDL_JoystickSetVirtualAxis(stick.Get(), 0, 32767);
    SDL_JoystickSetVirtualAxis(stick.Get(), 1, -32768);
    SDL_JoystickSetVirtualAxis(stick.Get(), 3, 16384);   // Rx
    SDL_JoystickSetVirtualAxis(stick.Get(), 5, -16384);  // Rz
    SDL_JoystickSetVirtualButton(stick.Get(), 2, SDL_PRESSED);
    SDL_JoystickSetVirtualButton(stick.Get(), 15, SDL_PRESSED);
    SDL_JoystickSetVirtualHat(stick.Get(), 0, SDL_HAT_RIGHTUP);

    detail::EngineSettings settings;
    settings.engineLogEnabled = false;
    RefPtr<EngineManager> engine;
    engine.Attach(EngineManager::Create(settings), false);
    engine->Initialize();
    InputDriver* driver = engine->GetInputManager()->GetInputDriver();
    ASSERT_EQ(driver->GetJoystickCount(), SDL_NumJoysticks());

    JoystickDeviceState state;
    driver->GetJoystickState(stick.Index(), state);
    // DirectInput's order: X, Y, Z, Rz, Rx, Ry.
    const float axes[] = {1.0f, -1.0f, 0.0f, -0.5f, 0.5f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < JoystickDeviceState::AxisCount; ++i) {
        EXPECT_NEAR(state.axes[i], axes[i], 0.001f) << i;
    }
    for (int i = 0; i < JoystickDeviceState::ButtonCount; ++i) {
        EXPECT_EQ(state.buttons[i], i == 2 || i == 15) << i;
    }
    EXPECT_EQ(state.pov, JoystickDeviceState::PovUp | JoystickDeviceState::PovRight);

    SDL_JoystickSetVirtualHat(stick.Get(), 0, SDL_HAT_CENTERED);
    driver->GetJoystickState(stick.Index(), state);
    EXPECT_EQ(state.pov, 0u);

    // Vibration on a device without rumble does nothing and fails nothing.
    EXPECT_NO_THROW(driver->StartVibration(stick.Index(), 500, 100));
    EXPECT_NO_THROW(driver->StopVibration(stick.Index()));

    ASSERT_TRUE(engine->UpdateFrame());
    EXPECT_FALSE(engine->GetInputManager()->GetVirtualPad(0)->IsPressed(""));
}
