/*
 * Checks the input manager as the link between platform events, the driver, the virtual pad and
 * the static Input functions. Events pass through the manager into the driver's tables,
 * GetVirtualButtonState samples them by source code, and UpdateFrame has the pad take its samples
 * and the controllers advance. The Input functions and GetInstance(nullptr) depend on one
 * process-wide instance, so an initialised manager has to be finalised before the tests that
 * expect no instance.
 */
#include "Base/Exception.h"
#include "FakeJoystickDevice.h"
#include "Input/Input.h"
#include "Input/InputBinding.h"
#include "Input/InputController.h"
#include "Input/InputManager.h"
#include "InputTestSupport.h"

#include <gtest/gtest.h>

using namespace zv;
using inputtest::KeyEvent;
using inputtest::ManagerFixture;
using inputtest::MouseEvent;

TEST(InputManagerTest, DefaultBindingsFollowTheirKeys)
{
    ManagerFixture fixture;
    struct Case
    {
        const char* name;
        Keys key;
    };
    const Case cases[] = {
        {"Left", Keys::Left}, {"Right", Keys::Right}, {"Up", Keys::Up},
        {"Down", Keys::Down}, {"Ok", Keys::Z},        {"Cancel", Keys::X},
    };
    for (const Case& c : cases) {
        fixture.Press(c.key);
        fixture.Manager()->UpdateFrame();
        // Each held key is compared with all six names, so two swapped or shared bindings would
        // show.
        for (const Case& other : cases) {
            EXPECT_EQ(fixture.Pad()->IsPressed(other.name), other.key == c.key) << c.name << " " << other.name;
        }
        fixture.Release(c.key);
        // No idle frame is needed before the next press, because the next key belongs to another
        // name with its own state.
        fixture.Manager()->UpdateFrame();
        EXPECT_FALSE(fixture.Pad()->IsPressed(c.name));
    }
}

TEST(InputManagerTest, SamplerReadsEachSourceKind)
{
    ManagerFixture fixture;
    // No frame update follows, because the sampler reads the driver's current tables and not the
    // pad's states.
    fixture.Press(Keys::D5);
    fixture.Manager()->OnEvent(MouseEvent(PlatformEventType::MouseDown, MouseButton::Left));
    struct Case
    {
        uint32_t source;
        float value;
    };
    // The upper half of a source selects the device, 1 for keyboard and 2 for mouse, and the lower
    // half is the index: 0x00010020 is keyboard plus 0x20, which is key 32. With both bits set,
    // 0x00030020 is read as a key.
    const Case cases[] = {
        {0x00010020, 1.0f},  // key 32, the 5 key
        {0x00010021, 0.0f},  // the 6 key
        {0x00020001, 1.0f},  // left mouse button
        {0x00020002, 0.0f},  // right mouse button
        {0x00030020, 1.0f},  // keyboard bit first
        {0x00000000, 0.0f},
        {0x00000020, 0.0f},  // a payload without device bit
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(fixture.Manager()->GetVirtualButtonState(c.source), c.value) << std::hex << c.source;
    }
    // Unsupported sources throw and do not read as 0. The first one contains the held key 32, but
    // its additional upper bit is enough to refuse it.
    for (uint32_t source : {0x02010020u, 0x00040000u, 0x00041000u, 0x00080000u, 0x00100000u}) {
        EXPECT_THROW(fixture.Manager()->GetVirtualButtonState(source), NotImplementedException)
            << std::hex << source;
    }
}

// The sampler's failure leaves the pad's frame update and keeps what the
// bindings before it set.
TEST(InputManagerTest, UnsupportedBindingFailsTheFrameUpdate)
{
    ManagerFixture fixture;
    // Menu comes after the default bindings, so Ok on Z has already been sampled when Menu's Shift
    // makes the sampler throw.
    fixture.Pad()->AddBinding(InputBinding::Create("Menu", Keys::M, ModifierKeys::Shift).Get());
    fixture.Press(Keys::Z);
    EXPECT_THROW(fixture.Manager()->UpdateFrame(), NotImplementedException);
    EXPECT_FLOAT_EQ(fixture.Pad()->GetAxisValue("Ok"), 1.0f);
}

TEST(InputManagerTest, LifecycleEdgesAreHarmless)
{
    RefPtr<detail::InputManager> manager = NewObject<detail::InputManager>();
    EXPECT_NO_THROW(manager->OnEvent(KeyEvent(PlatformEventType::KeyDown, Keys::Z)));
    EXPECT_NO_THROW(manager->UpdateFrame());
    // Before Initialize and after Finalize there is no pad, and the answer is null. An exception
    // is kept for bad indices on a running manager.
    EXPECT_EQ(manager->GetVirtualPad(0), nullptr);
    EXPECT_FLOAT_EQ(manager->GetVirtualButtonState(0x0001001A), 0.0f);

    detail::InputManager::ConfigData data;
    data.driver = NewObject<InputDriver>();
    manager->Initialize(data);
    // A manager in use refuses a second Initialize, even with the same data.
    EXPECT_THROW(manager->Initialize(data), InvalidOperationException);
    manager->Finalize();
    EXPECT_EQ(manager->GetVirtualPad(0), nullptr);
    EXPECT_EQ(manager->GetInputDriver(), nullptr);
    // Finalize can be repeated, which the fixture depends on when a test has already finalised its
    // manager.
    EXPECT_NO_THROW(manager->Finalize());
    EXPECT_NO_THROW(manager->OnEvent(KeyEvent(PlatformEventType::KeyDown, Keys::Z)));
}

TEST(InputManagerTest, InitializeWithoutWindowFails)
{
    RefPtr<detail::InputManager> manager = NewObject<detail::InputManager>();
    // The empty data has neither a window nor a ready driver, so there is nothing to take input
    // from. The failed manager must keep no driver and must not become the instance.
    EXPECT_THROW(manager->Initialize(detail::InputManager::ConfigData{}), ArgumentException);
    EXPECT_EQ(manager->GetInputDriver(), nullptr);
    EXPECT_EQ(detail::InputManager::GetInstance(nullptr), nullptr);
}

TEST(InputManagerTest, OnlyPadZeroExists)
{
    ManagerFixture fixture;
    EXPECT_NE(fixture.Manager()->GetVirtualPad(0), nullptr);
    for (int index : {-1, 1, 4}) {
        EXPECT_THROW(fixture.Manager()->GetVirtualPad(index), OutOfRangeException) << index;
        EXPECT_THROW(Input::GetController(index), OutOfRangeException) << index;
    }
}

TEST(InputManagerTest, FirstInitialisedManagerIsTheInstance)
{
    // Holds only if the tests run before this one have finalised their managers.
    EXPECT_EQ(detail::InputManager::GetInstance(nullptr), nullptr);
    ManagerFixture first;
    ManagerFixture second;
    EXPECT_EQ(detail::InputManager::GetInstance(nullptr), first.Manager());
    // A manager passed in is returned as it is, and only null falls back to the shared instance.
    EXPECT_EQ(detail::InputManager::GetInstance(second.Manager()), second.Manager());
    first.Manager()->Finalize();
    // The second manager is still initialised but does not move up into the empty place.
    EXPECT_EQ(detail::InputManager::GetInstance(nullptr), nullptr);
}

TEST(InputFacadeTest, ReadsPadZero)
{
    ManagerFixture fixture;
    // The static functions must read the very same pad object, so that the state updated below is
    // the one they see.
    EXPECT_EQ(Input::GetController(0), fixture.Pad());
    fixture.Press(Keys::X);
    fixture.Manager()->UpdateFrame();
    EXPECT_TRUE(Input::IsPressed("Cancel"));
    EXPECT_TRUE(Input::IsTriggered("Cancel"));
    EXPECT_TRUE(Input::IsRepeated("Cancel"));
    EXPECT_FLOAT_EQ(Input::GetAxisValue("Cancel"), 1.0f);
    fixture.Release(Keys::X);
    fixture.Manager()->UpdateFrame();
    EXPECT_TRUE(Input::IsOffTriggered("Cancel"));
    EXPECT_THROW(Input::IsPressed("Jump"), KeyNotFoundException);
}

TEST(InputFacadeTest, BeforeInitializeIsRefused)
{
    // A leftover instance would make the checks below meaningless, so the test stops here if there
    // is one.
    ASSERT_EQ(detail::InputManager::GetInstance(nullptr), nullptr);
    EXPECT_THROW(Input::IsPressed("Ok"), InvalidOperationException);
    EXPECT_THROW(Input::IsTriggered("Ok"), InvalidOperationException);
    EXPECT_THROW(Input::IsOffTriggered("Ok"), InvalidOperationException);
    EXPECT_THROW(Input::IsRepeated("Ok"), InvalidOperationException);
    EXPECT_THROW(Input::GetAxisValue("Ok"), InvalidOperationException);
    EXPECT_THROW(Input::GetController(0), InvalidOperationException);
}

// Nothing else ends a timed vibration: the manager's frame update does.
TEST(InputManagerTest, FrameUpdateEndsTimedVibration)
{
    ManagerFixture fixture;
    uint32_t clock = 1000;
    RefPtr<inputtest::FakeJoystickDevice> pad = NewObject<inputtest::FakeJoystickDevice>(&clock);
    fixture.Driver()->AddJoystick(pad);
    fixture.Driver()->StartVibration(0, 1000, 2000);
    EXPECT_EQ(pad->motorSpeed, 65535);
    // Started at 1000 for 2000 ticks, the vibration is due at 3000: the update at 2999 leaves the
    // motor running and the one at 3000 stops it.
    clock += 1999;
    fixture.Manager()->UpdateFrame();
    EXPECT_EQ(pad->motorSpeed, 65535);
    clock += 1;
    fixture.Manager()->UpdateFrame();
    EXPECT_EQ(pad->motorSpeed, 0);
    // Each frame update reaches the device once.
    EXPECT_EQ(pad->updateCount, 2);
}
