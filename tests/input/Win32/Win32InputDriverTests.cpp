/*
 * Exercises the Win32 input code on a machine without a game controller. Tests built on the
 * fixture get a COM apartment and a window first and lose them after the body. The enumeration
 * test needs neither: it calls the static callback directly with a hand-made device record and
 * stub hooks. The XInput test depends on whether the module is loaded, which is state shared by
 * the whole process, so its first part runs just when nothing has loaded the module before.
 */
#include "Base/DllLoader.h"
#include "Base/Exception.h"
#include "Input/JoystickEnumerator.h"
#include "Win32/Win32InputDriver.h"
#include "Win32/Win32JoystickDriver.h"

#include <gtest/gtest.h>
#include <objbase.h>

using namespace zv;

namespace {

// COM in the multithreaded apartment and a plain window, as the engine's
// start-up provides them.
class Win32InputFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // S_FALSE, for a thread already initialised, also counts as success and needs its own
        // CoUninitialize; a failed call must not be balanced, so the outcome is kept.
        mComInitialized = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
        mWindow = CreateWindowExA(0, "STATIC", "input test", WS_OVERLAPPEDWINDOW, 0, 0, 64, 64, nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
        // A fatal failure here skips the test body but not TearDown, which therefore checks both
        // members.
        ASSERT_NE(mWindow, nullptr);
    }
    void TearDown() override
    {
        // The RefPtr locals of the test body are gone by now, so the window and COM outlast them.
        if (mWindow != nullptr) {
            DestroyWindow(mWindow);
        }
        if (mComInitialized) {
            CoUninitialize();
        }
    }

    HWND mWindow = nullptr;
    bool mComInitialized = false;
};

}  // namespace

// Wine has no controller to offer: DirectInput starts and finds none.
TEST_F(Win32InputFixture, DirectInputStartsWithoutControllers)
{
    RefPtr<Win32InputDriver> driver = NewObject<Win32InputDriver>();
    driver->Initialize(mWindow);
    EXPECT_EQ(driver->GetJoystickCount(), 0);
    EXPECT_EQ(driver->GetXInputCount(), 0);
    JoystickDeviceState state;
    // With a count of 0, index 0 is already out of range.
    EXPECT_THROW(driver->GetJoystickState(0, state), OutOfRangeException);
    EXPECT_NO_THROW(driver->CreateJoysticks());
    EXPECT_EQ(driver->GetJoystickCount(), 0);
}

TEST_F(Win32InputFixture, WmiKnowsNoXInputPad)
{
    GUID product = {};
    // DirectInput keeps the vendor id in the low word and the product id in the high word, giving
    // 0x028E045E.
    product.Data1 = (0x028Eu << 16) | 0x045Eu;
    EXPECT_FALSE(Win32InputDriver::IsXInputDevice(product));
}

TEST_F(Win32InputFixture, XInputLoadsAndAnAbsentPadLeavesTheRecord)
{
    // A failed load must leave the module marked as not loaded, which can be seen only before a
    // successful load.
    if (!Win32JoystickDriver::IsXInputModuleLoaded()) {
        const char* const missing[] = {"zv-no-such-xinput.dll"};
        EXPECT_THROW(Win32JoystickDriver::LoadXInputModule(missing, 1), FileNotFoundException);
        EXPECT_FALSE(Win32JoystickDriver::IsXInputModuleLoaded());
    }
    ASSERT_TRUE(DllLoader::Exists("xinput1_3.dll"));
    Win32JoystickDriver::LoadXInputModule();
    EXPECT_TRUE(Win32JoystickDriver::IsXInputModuleLoaded());

    RefPtr<Win32JoystickDriver> pad = NewObject<Win32JoystickDriver>();
    pad->Initialize(nullptr, mWindow, 0, true);
    EXPECT_TRUE(pad->IsXInputDevice());
    EXPECT_FALSE(pad->HasEffect());
    JoystickDeviceState state;
    // Recognisable values are planted so that a read which cleared or overwrote the record would
    // show.
    state.axes[0] = 0.25f;
    state.buttons[3] = true;
    state.pov = JoystickDeviceState::PovDown;
    pad->GetJoystickDeviceState(state);
    EXPECT_FLOAT_EQ(state.axes[0], 0.25f);
    EXPECT_TRUE(state.buttons[3]);
    EXPECT_EQ(state.pov, JoystickDeviceState::PovDown);
    EXPECT_NO_THROW(pad->StartVibration(1500, 10));
    EXPECT_NO_THROW(pad->Update());
    EXPECT_NO_THROW(pad->StopVibration());
}

// An exception inside DirectInput's enumeration callback would end the
// process; it is kept and raised after EnumDevices returns.
TEST(Win32EnumerationCallbackTest, FailureIsKeptAndStopsTheEnumeration)
{
    RefPtr<InputDriver> driver = NewObject<InputDriver>();
    int calls = 0;
    detail::JoystickEnumerator::Hooks hooks;
    hooks.isXInputDevice = [&calls](uint32_t, const void*) {
        ++calls;
        return false;
    };
    hooks.createXInputDevice = [](int, const void*) { return RefPtr<detail::IJoystickDevice>(); };
    hooks.createDirectInputDevice = [](const void*) -> RefPtr<detail::IJoystickDevice> {
        ZV_THROW(COMException(static_cast<int32_t>(E_FAIL)));
    };
    detail::JoystickEnumerator enumerator(*driver, hooks);
    CallbackGuard guard;
    Win32InputDriver::EnumerationContext context{&enumerator, &guard};
    DIDEVICEINSTANCEA instance = {};
    instance.dwSize = sizeof(instance);
    instance.guidProduct.Data1 = 0x12345678;

    // The first call passes the XInput check and then fails in the creating hook. The second stops
    // on the failure already held by the guard, before any hook, so calls stays at 1.
    EXPECT_EQ(Win32InputDriver::EnumJoysticksCallback(&instance, &context), DIENUM_STOP);
    EXPECT_EQ(Win32InputDriver::EnumJoysticksCallback(&instance, &context), DIENUM_STOP);
    EXPECT_EQ(calls, 1);
    EXPECT_THROW(guard.RethrowIfAny(), COMException);
    EXPECT_EQ(driver->GetJoystickCount(), 0);

    hooks.createDirectInputDevice = [](const void*) { return RefPtr<detail::IJoystickDevice>(); };
    detail::JoystickEnumerator skipping(*driver, hooks);
    context.enumerator = &skipping;
    // A null device means skip, not failure. The same guard is used again, so this also shows that
    // the rethrow above emptied it.
    EXPECT_EQ(Win32InputDriver::EnumJoysticksCallback(&instance, &context), DIENUM_CONTINUE);
    EXPECT_NO_THROW(guard.RethrowIfAny());
}
