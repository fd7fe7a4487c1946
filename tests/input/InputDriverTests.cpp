/*
 * Sends hand-made platform events straight into an InputDriver and reads back its key, mouse,
 * wheel and controller state, with no manager or pad in between. Events take effect at once,
 * without a frame update. Key and button codes outside the tables are dropped silently, while a
 * bad controller index throws. Fake joystick devices replace the hardware, so the tests can set a
 * reading or look at the motor speed directly.
 */
#include "Base/Exception.h"
#include "FakeJoystickDevice.h"
#include "Input/InputDriver.h"
#include "InputTestSupport.h"

#include <gtest/gtest.h>

using namespace zv;
using inputtest::KeyEvent;
using inputtest::MouseEvent;
using inputtest::WheelEvent;

TEST(InputDriverTest, EventsUpdateTheTables)
{
    RefPtr<InputDriver> driver = NewObject<InputDriver>();
    driver->OnEvent(KeyEvent(PlatformEventType::KeyDown, Keys::A));
    EXPECT_TRUE(driver->GetKeyState(Keys::A));
    EXPECT_FALSE(driver->GetKeyState(Keys::B));
    driver->OnEvent(KeyEvent(PlatformEventType::KeyUp, Keys::A));
    EXPECT_FALSE(driver->GetKeyState(Keys::A));

    // Modifiers do not matter to the key table.
    driver->OnEvent(KeyEvent(PlatformEventType::KeyDown, Keys::RBracket, ModifierKeys::Shift));
    EXPECT_TRUE(driver->GetKeyState(Keys::RBracket));

    driver->OnEvent(MouseEvent(PlatformEventType::MouseDown, MouseButton::Right, 5, 6));
    EXPECT_TRUE(driver->GetMouseState(MouseButton::Right));
    EXPECT_EQ(driver->GetMousePosition(), Point(0, 0));  // buttons do not move the position
    driver->OnEvent(MouseEvent(PlatformEventType::MouseMove, MouseButton::None, -12, 300));
    EXPECT_EQ(driver->GetMousePosition(), Point(-12, 300));
    // The move event names no button, and it must not release the one that is held.
    EXPECT_TRUE(driver->GetMouseState(MouseButton::Right));
    driver->OnEvent(MouseEvent(PlatformEventType::MouseUp, MouseButton::Right));
    EXPECT_FALSE(driver->GetMouseState(MouseButton::Right));

    driver->OnEvent(WheelEvent(1));
    driver->OnEvent(WheelEvent(1));
    // The wheel keeps the latest delta and does not add up: two steps of 1 read as 1, and the -3
    // that follows reads as -3, not -1.
    EXPECT_EQ(driver->GetMouseWheel(), 1);
    driver->OnEvent(WheelEvent(-3));
    EXPECT_EQ(driver->GetMouseWheel(), -3);

    // RBracket was never released and the position is still (-12, 300), so the reset has something
    // to clear in each of the three checks.
    driver->ResetState();
    EXPECT_FALSE(driver->GetKeyState(Keys::RBracket));
    EXPECT_EQ(driver->GetMousePosition(), Point(0, 0));
    EXPECT_EQ(driver->GetMouseWheel(), 0);
}

TEST(InputDriverTest, OtherEventsChangeNothing)
{
    RefPtr<InputDriver> driver = NewObject<InputDriver>();
    // Z is held first, so an event wrongly taken for a key-up or a reset would show as a lost key.
    // Deactivating the window does not release keys either.
    driver->OnEvent(KeyEvent(PlatformEventType::KeyDown, Keys::Z));
    for (PlatformEventType type : {PlatformEventType::KeyChar, PlatformEventType::Close,
                                   PlatformEventType::WindowActivate, PlatformEventType::WindowDeactivate,
                                   PlatformEventType::WindowSizeChanged}) {
        // The event carries Z's key code, so the driver has to ignore it because of its type
        // alone.
        PlatformEventArgs e = KeyEvent(type, Keys::Z);
        e.key.keyChar = 'z';
        driver->OnEvent(e);
        EXPECT_TRUE(driver->GetKeyState(Keys::Z)) << static_cast<int>(type);
    }
    PlatformEventArgs unknown{};
    unknown.type = static_cast<PlatformEventType>(99);
    driver->OnEvent(unknown);
    EXPECT_TRUE(driver->GetKeyState(Keys::Z));
    EXPECT_EQ(driver->GetMousePosition(), Point(0, 0));
}

TEST(InputDriverTest, ValuesOutsideTheTablesAreIgnored)
{
    RefPtr<InputDriver> driver = NewObject<InputDriver>();
    // Valid indices run from 0 to KeysTableSize - 1, so the first two values sit just outside each
    // end. The getter has to check the range as well, as it is asked for the same bad key.
    for (int32_t key : {-1, KeysTableSize, 100000}) {
        PlatformEventArgs e = KeyEvent(PlatformEventType::KeyDown, Keys::Unknown);
        e.key.keyCode = key;
        driver->OnEvent(e);
        EXPECT_FALSE(driver->GetKeyState(static_cast<Keys>(key)));
    }
    for (int32_t button : {-1, InputDriver::MouseButtonTableSize, 0x7FFF}) {
        driver->OnEvent(MouseEvent(PlatformEventType::MouseDown, button));
        EXPECT_FALSE(driver->GetMouseState(MouseButton(button)));
    }
    // Looks through the whole table in case a bad code was stored under some other, valid index.
    for (int key = 0; key < KeysTableSize; ++key) {
        EXPECT_FALSE(driver->GetKeyState(static_cast<Keys>(key))) << key;
    }
}

TEST(InputDriverTest, ControllerFunctionsReachTheDevice)
{
    RefPtr<InputDriver> driver = NewObject<InputDriver>();
    uint32_t clock = 0;
    RefPtr<inputtest::FakeJoystickDevice> first = NewObject<inputtest::FakeJoystickDevice>(&clock);
    RefPtr<inputtest::FakeJoystickDevice> second = NewObject<inputtest::FakeJoystickDevice>(&clock);
    driver->AddJoystick(first);
    driver->AddJoystick(second);
    ASSERT_EQ(driver->GetJoystickCount(), 2);

    // Only the second device gets a reading, so index 1 must reach it: indices follow the order of
    // AddJoystick. B arrives as button 1 and full deflection as 1.0.
    second->reading.buttons = detail::XInputReading::B;
    second->reading.thumbLX = 32767;
    JoystickDeviceState state;
    driver->GetJoystickState(1, state);
    EXPECT_TRUE(state.buttons[1]);
    EXPECT_FLOAT_EQ(state.axes[0], 1.0f);

    driver->StartVibration(0, 500, 0);
    // Power 500 of 1000 gives 500 * 65535 / 1000 = 32767 after truncation, and the other device's
    // motor must stay still.
    EXPECT_EQ(first->motorSpeed, 32767);
    EXPECT_EQ(second->motorSpeed, 0);
    driver->StopVibration(0);
    EXPECT_EQ(first->motorSpeed, 0);

    driver->ReleaseJoysticks();
    EXPECT_EQ(driver->GetJoystickCount(), 0);
}

TEST(InputDriverTest, BadControllerIndexOrDeviceIsRefused)
{
    RefPtr<InputDriver> driver = NewObject<InputDriver>();
    uint32_t clock = 0;
    driver->AddJoystick(NewObject<inputtest::FakeJoystickDevice>(&clock));
    JoystickDeviceState state;
    // With one device only index 0 is valid, so 1 is the first index past the end.
    for (int index : {-1, 1, 1000}) {
        EXPECT_THROW(driver->GetJoystickState(index, state), OutOfRangeException) << index;
        EXPECT_THROW(driver->StartVibration(index, 500, 0), OutOfRangeException) << index;
        EXPECT_THROW(driver->StopVibration(index), OutOfRangeException) << index;
    }
    EXPECT_THROW(driver->AddJoystick(nullptr), ArgumentException);
    // The refused null device must not have taken a place in the list.
    EXPECT_EQ(driver->GetJoystickCount(), 1);
}
