/*
 * Checks how raw controller readings become the common JoystickDeviceState, then how vibration is
 * scaled and timed and how found devices are added to a driver. The mapping functions are static
 * and work on their arguments, so tables of inputs and expected results cover them. The timer
 * takes its clock as a function and the enumerator takes its device steps as hooks, which lets
 * both run without hardware. XInput and DirectInput readings fill the same record but differ in
 * axis order and in which old entries they overwrite.
 */
#include "Base/Exception.h"
#include "FakeJoystickDevice.h"
#include "Input/InputDriver.h"
#include "Input/JoystickEnumerator.h"
#include "Input/JoystickMapping.h"
#include "Input/VibrationTimer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace zv;
using detail::DirectInputReading;
using detail::JoystickMapping;
using detail::XInputReading;

TEST(JoystickMappingTest, XInputAxesAndButtons)
{
    XInputReading reading;
    // Both ends of the range must give exactly 1 in size. Dividing by 32767 alone would turn
    // -32768 into about -1.00003.
    reading.thumbLX = -32768;
    reading.thumbLY = -32768;  // fully down
    reading.thumbRX = 32767;
    reading.thumbRY = 0;
    reading.leftTrigger = 255;
    reading.rightTrigger = 0;
    reading.buttons = XInputReading::A | XInputReading::Start | XInputReading::RightThumb;
    JoystickDeviceState state;
    state.buttons[12] = true;  // buttons 10 to 15 are left as they were
    state.axes[6] = 0.5f;
    JoystickMapping::MapXInput(reading, state);

    // The order is left stick X and Y, right stick X and Y, left trigger, right trigger. The last
    // two axes have no source and are cleared, so the 0.5 set above must be gone.
    const float axes[] = {-1.0f, -1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < JoystickDeviceState::AxisCount; ++i) {
        EXPECT_FLOAT_EQ(state.axes[i], axes[i]) << i;
    }
    // A is entry 0, Start 7 and RightThumb 9. Entry 12 is the one set beforehand, which the
    // mapping does not touch.
    const bool buttons[] = {true, false, false, false, false, false, false, true, false, true,
                            false, false, true, false, false, false};
    for (int i = 0; i < JoystickDeviceState::ButtonCount; ++i) {
        EXPECT_EQ(state.buttons[i], buttons[i]) << i;
    }
    // The Y axis keeps its sign: fully up is 1, as fully down was -1.
    reading.thumbLY = 32767;
    JoystickMapping::MapXInput(reading, state);
    EXPECT_FLOAT_EQ(state.axes[1], 1.0f);
}

TEST(JoystickMappingTest, XInputButtonOrder)
{
    const uint16_t order[] = {XInputReading::A,          XInputReading::B,
                              XInputReading::X,          XInputReading::Y,
                              XInputReading::LeftShoulder, XInputReading::RightShoulder,
                              XInputReading::Back,       XInputReading::Start,
                              XInputReading::LeftThumb,  XInputReading::RightThumb};
    // Sets one button at a time and checks all entries, so a button that is misplaced or sets two
    // entries would show.
    for (int i = 0; i < 10; ++i) {
        XInputReading reading;
        reading.buttons = order[i];
        JoystickDeviceState state;
        JoystickMapping::MapXInput(reading, state);
        for (int j = 0; j < JoystickDeviceState::ButtonCount; ++j) {
            EXPECT_EQ(state.buttons[j], i == j) << i << " " << j;
        }
    }
}

TEST(JoystickMappingTest, XInputDirectionPadGivesOneDirection)
{
    struct Case
    {
        uint16_t buttons;
        uint32_t pov;
    };
    // The results are 1 for up, 2 for right, 4 for down and 8 for left, and pressed pairs are not
    // combined. Left or right wins over up, and up wins over down, so up with left gives 8 and not
    // 9.
    const Case cases[] = {
        {0, 0},
        {XInputReading::DPadUp, 1},
        {XInputReading::DPadRight, 2},
        {XInputReading::DPadDown, 4},
        {XInputReading::DPadLeft, 8},
        {XInputReading::DPadUp | XInputReading::DPadLeft, 8},
        {XInputReading::DPadUp | XInputReading::DPadRight, 2},
        {XInputReading::DPadDown | XInputReading::DPadUp, 1},
        {XInputReading::A, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoystickMapping::PovFromXInputButtons(c.buttons), c.pov) << std::hex << c.buttons;
    }
}

TEST(JoystickMappingTest, DirectInputHatAngles)
{
    struct Case
    {
        uint32_t angle;
        uint32_t pov;
    };
    // Angles are hundredths of a degree, clockwise from up, and here directions do combine: 4500
    // is up and right, 1 + 2 = 3. There is no rounding to the nearest direction, so 100 already
    // counts as up-right and 35999 as up-left. A low half of 0xFFFF means centred, whatever the
    // upper half holds.
    const Case cases[] = {
        {0xFFFFFFFF, 0}, {0x0000FFFF, 0}, {0, 1},     {4500, 3},  {9000, 2},  {13500, 6},
        {18000, 4},      {22500, 12},     {27000, 8}, {31500, 9}, {35999, 9}, {100, 3},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoystickMapping::PovFromHatAngle(c.angle), c.pov) << c.angle;
    }
}

TEST(JoystickMappingTest, DirectInputReadingFillsTheWholeRecord)
{
    DirectInputReading reading;
    // Axis values are divided by 1000, and each axis has its own value so that a swap would show.
    reading.x = -1000;
    reading.y = 500;
    reading.z = 250;
    reading.rx = 1000;
    reading.ry = -250;
    reading.rz = 100;
    reading.pov = 4500;
    reading.buttons[0] = 0x80;
    reading.buttons[15] = 0xFF;
    reading.buttons[3] = 0x7F;  // only the high bit counts
    JoystickDeviceState state;
    // Unlike the XInput mapping, this one overwrites all entries, so neither this axis value nor
    // the button below may survive.
    state.axes[7] = 0.5f;
    state.buttons[4] = true;
    JoystickMapping::MapDirectInput(reading, state);
    // The order is x, y, z, rz, rx, ry: the 0.1 from rz comes before the values of rx and ry.
    const float axes[] = {-1.0f, 0.5f, 0.25f, 0.1f, 1.0f, -0.25f, 0.0f, 0.0f};
    for (int i = 0; i < JoystickDeviceState::AxisCount; ++i) {
        EXPECT_FLOAT_EQ(state.axes[i], axes[i]) << i;
    }
    for (int i = 0; i < JoystickDeviceState::ButtonCount; ++i) {
        EXPECT_EQ(state.buttons[i], i == 0 || i == 15) << i;
    }
    EXPECT_EQ(state.pov, 3u);
}

// Power outside 0 to 1000 used to wrap the 16-bit motor speed.
TEST(JoystickMappingTest, VibrationValuesAreClamped)
{
    struct Case
    {
        int power;
        uint16_t speed;
        int32_t magnitude;
    };
    // Speed is power * 65535 / 1000 rounded down, so 1 gives 65 and 500 gives 32767. Magnitude is
    // power * 10. Power 1500 is treated as 1000 and -5 as 0.
    const Case cases[] = {
        {0, 0, 0},       {500, 32767, 5000},     {1000, 65535, 10000},
        {1500, 65535, 10000}, {-5, 0, 0},         {1, 65, 10},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoystickMapping::XInputMotorSpeed(c.power), c.speed) << c.power;
        EXPECT_EQ(JoystickMapping::ForceFeedbackMagnitude(c.power), c.magnitude) << c.power;
    }
    EXPECT_EQ(JoystickMapping::SinePeriod(2000), 20000000u);
    // The factor is 10000, so this would be 10,000,000,000, which does not fit in 32 bits. The
    // result stays at the largest value and does not wrap.
    EXPECT_EQ(JoystickMapping::SinePeriod(1000000), 0xFFFFFFFFu);
}

TEST(JoystickMappingTest, XInputDeviceIds)
{
    // The product number is in the upper half and the vendor number in the lower, giving
    // 0x028E045E.
    const uint32_t product = (0x028Eu << 16) | 0x045Eu;
    struct Case
    {
        const char* id;
        bool matches;
    };
    // A match needs the IG_ marker and both numbers equal to the product's. A number that can't be
    // found or read does not fail by itself but leads to a mismatch.
    const Case cases[] = {
        {"USB\\VID_045E&PID_028E&IG_00\\7&1234", true},
        {"HID\\VID_045E&PID_028E&IG_01\\8&abc", true},
        {"HID\\vid_045e&PID_028E&IG_00", false},  // no "VID_": vendor 0
        {"USB\\VID_045E&PID_028E\\7&1234", false},  // not an XInput device
        {"HID\\VID_046D&PID_028E&IG_00", false},
        {"HID\\VID_045E&PID_ZZZZ&IG_00", false},
        {"IG_", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JoystickMapping::IsXInputDeviceId(c.id, product), c.matches) << (c.id ? c.id : "(null)");
    }
    // With neither number in the string both count as 0, which equals a product of 0. The same
    // string failed above against a real product.
    EXPECT_TRUE(JoystickMapping::IsXInputDeviceId("IG_", 0));
}

TEST(VibrationTimerTest, RunsOnTheGivenClock)
{
    uint32_t now = 100;
    // The clock captures the variable by reference, so assigning to now moves the timer's time.
    detail::VibrationTimer timer([&now] { return now; });
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_FALSE(timer.IsDue());
    timer.Start(2000);
    EXPECT_TRUE(timer.IsRunning());
    EXPECT_EQ(timer.GetTime(), 2000u);
    // Started at 100 for 2000 ticks, the timer is not due at 2099 and is due at exactly 2100.
    now = 2099;
    EXPECT_FALSE(timer.IsDue());
    now = 2100;
    EXPECT_TRUE(timer.IsDue());
    // A duration of 0 stops the timer that is still running from the first start.
    timer.Start(0);
    EXPECT_FALSE(timer.IsRunning());
    EXPECT_FALSE(timer.IsDue());
    timer.Start(-10);
    EXPECT_FALSE(timer.IsRunning());

    // Across the tick count's wrap.
    now = 0xFFFFFF00u;
    // 0x200 ticks from 0xFFFFFF00 end at 0x100 after the wrap. At 0x50 the unsigned difference is
    // 0x150, still too short, and at 0x100 it is exactly 0x200.
    timer.Start(0x200);
    now = 0x00000050u;
    EXPECT_FALSE(timer.IsDue());
    now = 0x00000100u;
    EXPECT_TRUE(timer.IsDue());
}

namespace {

// Describes one made-up device. The enumerator passes its address on as an untyped pointer, and
// the hooks cast it back to read how the device should behave.
struct Instance
{
    std::string name;
    uint32_t productId;
    bool xinput;
    bool opens;
};

}  // namespace

// Enumeration over fabricated devices with a stubbed XInput test.
TEST(JoystickEnumeratorTest, XInputIndicesFollowEnumerationOrder)
{
    const Instance instances[] = {
        {"B", 0x028E045E, true, true},
        {"stick", 0xC215046D, false, true},
        {"A", 0x02EA045E, true, true},
        {"broken", 0x00010001, false, false},
        {"C", 0x0B12045E, true, true},
    };
    RefPtr<InputDriver> driver = NewObject<InputDriver>();
    uint32_t clock = 0;
    std::vector<std::string> created;
    detail::JoystickEnumerator::Hooks hooks;
    hooks.isXInputDevice = [](uint32_t productId, const void* instance) {
        const auto* i = static_cast<const Instance*>(instance);
        // Confirms that the product number and the instance pointer reach the hook as a matching
        // pair.
        EXPECT_EQ(productId, i->productId);
        return i->xinput;
    };
    hooks.createXInputDevice = [&](int userIndex, const void* instance) -> RefPtr<detail::IJoystickDevice> {
        created.push_back(static_cast<const Instance*>(instance)->name + ":" + std::to_string(userIndex));
        return NewObject<inputtest::FakeJoystickDevice>(&clock);
    };
    hooks.createDirectInputDevice = [&](const void* instance) -> RefPtr<detail::IJoystickDevice> {
        const auto* i = static_cast<const Instance*>(instance);
        // A null result means that the device could not be opened. The enumerator skips it and
        // goes on with the next.
        if (!i->opens) {
            return nullptr;
        }
        created.push_back(i->name + ":-1");
        return NewObject<inputtest::FakeJoystickDevice>(&clock);
    };
    detail::JoystickEnumerator enumerator(*driver, hooks);
    for (const Instance& instance : instances) {
        enumerator.AddDevice(instance.productId, &instance);
    }
    // Only XInput devices use up an index: the stick between B and A takes none, so A gets 1 and
    // not 2.
    EXPECT_EQ(created, (std::vector<std::string>{"B:0", "stick:-1", "A:1", "C:2"}));
    EXPECT_EQ(enumerator.GetXInputCount(), 3);
    // Three XInput devices and the stick, as the broken one is never added.
    EXPECT_EQ(driver->GetJoystickCount(), 4);
}

// An exception from a device's set-up reaches the caller of the step.
TEST(JoystickEnumeratorTest, SetUpFailurePasses)
{
    RefPtr<InputDriver> driver = NewObject<InputDriver>();
    detail::JoystickEnumerator::Hooks hooks;
    hooks.isXInputDevice = [](uint32_t, const void*) { return true; };
    hooks.createXInputDevice = [](int, const void*) -> RefPtr<detail::IJoystickDevice> {
        ZV_THROW(FileNotFoundException("xinput1_3.dll"));
    };
    hooks.createDirectInputDevice = [](const void*) { return RefPtr<detail::IJoystickDevice>(); };
    detail::JoystickEnumerator enumerator(*driver, hooks);
    // The null instance does no harm, as these hooks ignore their arguments.
    EXPECT_THROW(enumerator.AddDevice(1, nullptr), FileNotFoundException);
    // The exception came before a device existed, so the driver's list stays empty.
    EXPECT_EQ(driver->GetJoystickCount(), 0);
}
