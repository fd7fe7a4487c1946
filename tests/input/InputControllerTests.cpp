/*
 * Simulates key events on one pad and checks, frame by frame, what it reports under each binding
 * name. The order is the same throughout: events go in first, UpdateFrame turns them into a state
 * per name, and the queries read that state. A name without a binding throws instead of reading as
 * not pressed. The fixture's pad starts with six default bindings, and tests add bindings beside
 * them or take some away, also checking that refused calls leave bindings and settings as they
 * were.
 */
#include "Base/Exception.h"
#include "Input/InputBinding.h"
#include "Input/InputController.h"
#include "InputTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace zv;
using inputtest::ManagerFixture;

namespace {

// Holds one frame's answers for one name, so that the whole timing run can be checked after it has
// finished.
struct PadFlags
{
    int frame;
    bool pressed;
    bool triggered;
    bool repeated;
    bool offTriggered;
};

PadFlags Read(InputController* pad, const char* name)
{
    // The initialiser is positional and must follow the member order of PadFlags. The frame number
    // stays 0 here because the caller fills it in.
    return {0, pad->IsPressed(name), pad->IsTriggered(name), pad->IsRepeated(name), pad->IsOffTriggered(name)};
}

}  // namespace

// Z held in frames 1 to 30 and released before frame 31, with the default
// repeat start 20 and interval 5.
TEST(InputControllerTest, HeldKeyFollowsTheTimingTable)
{
    ManagerFixture fixture;
    std::vector<PadFlags> frames;
    for (int frame = 1; frame <= 33; ++frame) {
        if (frame == 1) {
            fixture.Press(Keys::Z);
        }
        if (frame == 31) {
            fixture.Release(Keys::Z);
        }
        // Key changes come before the update, so the press of pass 1 shows in frame 1 and the
        // release of pass 31 in frame 31.
        fixture.Manager()->UpdateFrame();
        PadFlags flags = Read(fixture.Pad(), "Ok");
        flags.frame = frame;
        frames.push_back(flags);
    }
    for (const PadFlags& f : frames) {
        SCOPED_TRACE(f.frame);
        const bool held = f.frame <= 30;
        EXPECT_EQ(f.pressed, held);
        EXPECT_EQ(f.triggered, f.frame == 1);
        // Repeats fall on the multiples of 5 above 20, so on 25 and 30 but not on 20 itself. The
        // frame of the press counts as a repeat too.
        EXPECT_EQ(f.repeated, f.frame == 1 || f.frame == 25 || f.frame == 30);
        EXPECT_EQ(f.offTriggered, f.frame == 31);
    }
}

TEST(InputControllerTest, RepeatIntervalIsConfigurable)
{
    ManagerFixture fixture;
    // The interval is not counted from the start value: repeats come at the multiples of 3 above
    // 2, which are 3, 6 and 9, not at 5 and 8.
    fixture.Pad()->SetRepeatInterval(2, 3);
    fixture.Press(Keys::Z);
    std::vector<int> repeated;
    for (int frame = 1; frame <= 10; ++frame) {
        fixture.Manager()->UpdateFrame();
        if (fixture.Pad()->IsRepeated("Ok")) {
            repeated.push_back(frame);
        }
    }
    EXPECT_EQ(repeated, (std::vector<int>{1, 3, 6, 9}));
}

// An interval of 0 would divide by zero in IsRepeated.
TEST(InputControllerTest, RepeatIntervalBelowOneIsRefused)
{
    ManagerFixture fixture;
    for (int interval : {0, -1}) {
        // Start 20 is acceptable, so the refusal can only come from the interval.
        EXPECT_THROW(fixture.Pad()->SetRepeatInterval(20, interval), ArgumentException);
    }
    // Here the interval is valid and the negative start is what gets refused.
    EXPECT_THROW(fixture.Pad()->SetRepeatInterval(-1, 5), ArgumentException);
    // A refused call must change neither value, even when only one of the two was bad.
    EXPECT_EQ(fixture.Pad()->GetRepeatStart(), 20);
    EXPECT_EQ(fixture.Pad()->GetRepeatInterval(), 5);
    fixture.Press(Keys::Z);
    fixture.Manager()->UpdateFrame();
    EXPECT_TRUE(fixture.Pad()->IsRepeated("Ok"));
}

TEST(InputControllerTest, ReleaseThenPressGoesThroughZero)
{
    ManagerFixture fixture;
    fixture.Press(Keys::Z);
    fixture.Manager()->UpdateFrame();
    fixture.Manager()->UpdateFrame();
    fixture.Release(Keys::Z);
    fixture.Manager()->UpdateFrame();
    EXPECT_TRUE(fixture.Pad()->IsOffTriggered("Ok"));
    // The key is down again before the next update, but the frame after a release is an idle one:
    // frame 3 reports the release, frame 4 reports nothing, and the new trigger appears in frame
    // 5.
    fixture.Press(Keys::Z);
    fixture.Manager()->UpdateFrame();
    EXPECT_FALSE(fixture.Pad()->IsPressed("Ok"));
    EXPECT_FALSE(fixture.Pad()->IsTriggered("Ok"));
    EXPECT_FALSE(fixture.Pad()->IsOffTriggered("Ok"));
    fixture.Manager()->UpdateFrame();
    EXPECT_TRUE(fixture.Pad()->IsTriggered("Ok"));
}

TEST(InputControllerTest, BindingsOfOneNameShareTheState)
{
    ManagerFixture fixture;
    InputController* pad = fixture.Pad();
    RefPtr<InputBinding> space = InputBinding::Create("Jump", Keys::Space, ModifierKeys::None);
    RefPtr<InputBinding> z = InputBinding::Create("Jump", Keys::Z, ModifierKeys::None);
    pad->AddBinding(space.Get());
    pad->AddBinding(z.Get());

    // Either key alone must press the shared name. A binding whose key is up must not cancel the
    // one whose key is down, whichever was added first.
    for (Keys key : {Keys::Space, Keys::Z}) {
        fixture.Press(key);
        fixture.Manager()->UpdateFrame();
        EXPECT_TRUE(pad->IsPressed("Jump"));
        EXPECT_FLOAT_EQ(pad->GetAxisValue("Jump"), 1.0f);
        fixture.Release(key);
        fixture.Manager()->UpdateFrame();
        EXPECT_FALSE(pad->IsPressed("Jump"));
        // This extra frame lets the state return to idle. Without it the next key's press would
        // land in the frame right after the release, where IsPressed is still false.
        fixture.Manager()->UpdateFrame();
    }

    // The name survives as long as one binding uses it. Its state goes away with the last one,
    // after which the query throws.
    pad->RemoveBinding(space.Get());
    fixture.Press(Keys::Z);
    fixture.Manager()->UpdateFrame();
    EXPECT_TRUE(pad->IsPressed("Jump"));
    pad->RemoveBinding(z.Get());
    EXPECT_THROW(pad->IsPressed("Jump"), KeyNotFoundException);
    // The default "Ok" binding on Z is still there.
    EXPECT_TRUE(pad->IsPressed("Ok"));
}

// A negated key gives -1, below the minimum 0.2.
TEST(InputControllerTest, NegatedKeyBindingNeverPresses)
{
    ManagerFixture fixture;
    RefPtr<InputBinding> negated = InputBinding::Create("Back", Keys::B, ModifierKeys::None);
    negated->SetNegate(true);
    fixture.Pad()->AddBinding(negated.Get());
    fixture.Press(Keys::B);
    fixture.Manager()->UpdateFrame();
    EXPECT_FALSE(fixture.Pad()->IsPressed("Back"));
    // A value below the minimum is not passed on, so the axis reads 0 and not -1.
    EXPECT_FLOAT_EQ(fixture.Pad()->GetAxisValue("Back"), 0.0f);
    // A plain binding of the same name on the same key still presses it.
    fixture.Pad()->AddBinding(InputBinding::Create("Back", Keys::B, ModifierKeys::None).Get());
    // The temporary RefPtr is gone by now, so this update depends on the pad holding its own
    // reference to the binding.
    fixture.Manager()->UpdateFrame();
    EXPECT_TRUE(fixture.Pad()->IsPressed("Back"));
}

TEST(InputControllerTest, EmptyNameIsTheAnyButtonState)
{
    ManagerFixture fixture;
    InputController* pad = fixture.Pad();
    fixture.Manager()->UpdateFrame();
    EXPECT_FALSE(pad->IsPressed(""));
    fixture.Press(Keys::Left);
    fixture.Manager()->UpdateFrame();
    EXPECT_TRUE(pad->IsPressed(""));
    EXPECT_TRUE(pad->IsTriggered(""));
    // X joins while Left is still held, so the combined state stays pressed and does not trigger a
    // second time.
    fixture.Press(Keys::X);
    fixture.Manager()->UpdateFrame();
    EXPECT_TRUE(pad->IsPressed(""));
    EXPECT_FALSE(pad->IsTriggered(""));
    // Both keys go up before the same update, so that frame has nothing held and reports the
    // release.
    fixture.Release(Keys::Left);
    fixture.Release(Keys::X);
    fixture.Manager()->UpdateFrame();
    EXPECT_TRUE(pad->IsOffTriggered(""));
    // The combined state has no axis value, so this query throws although the pressed and
    // triggered queries work.
    EXPECT_THROW(pad->GetAxisValue(""), KeyNotFoundException);
}

TEST(InputControllerTest, ClearBindingsLeavesNothing)
{
    ManagerFixture fixture;
    InputController* pad = fixture.Pad();
    EXPECT_EQ(pad->GetBindingCount(), 6);
    // Six states for six bindings: the combined state is not part of this count.
    EXPECT_EQ(pad->GetStateCount(), 6);
    pad->ClearBindings();
    EXPECT_EQ(pad->GetBindingCount(), 0);
    EXPECT_EQ(pad->GetStateCount(), 0);
    for (const char* name : {"Left", "Right", "Up", "Down", "Ok", "Cancel"}) {
        EXPECT_THROW(pad->IsPressed(name), KeyNotFoundException) << name;
    }
    // An update with no bindings must still run, and the combined state stays available when the
    // named ones are gone.
    fixture.Manager()->UpdateFrame();
    EXPECT_FALSE(pad->IsPressed(""));
}

TEST(InputControllerTest, BadNamesAndBindingsChangeNothing)
{
    ManagerFixture fixture;
    InputController* pad = fixture.Pad();
    EXPECT_THROW(pad->IsPressed("Jump"), KeyNotFoundException);
    EXPECT_THROW(pad->IsTriggered("ok"), KeyNotFoundException);  // names are case-sensitive
    EXPECT_THROW(pad->IsOffTriggered("Jump"), KeyNotFoundException);
    EXPECT_THROW(pad->IsRepeated("Jump"), KeyNotFoundException);
    EXPECT_THROW(pad->GetAxisValue("Jump"), KeyNotFoundException);
    EXPECT_THROW(pad->AddBinding(nullptr), ArgumentException);
    EXPECT_THROW(pad->RemoveBinding(nullptr), ArgumentException);
    // This has the same name and key as the default binding but is another object. Removal goes by
    // identity, so it is refused and the default stays.
    RefPtr<InputBinding> stranger = InputBinding::Create("Ok", Keys::Z, ModifierKeys::None);
    EXPECT_THROW(pad->RemoveBinding(stranger.Get()), ArgumentException);
    EXPECT_EQ(pad->GetBindingCount(), 6);
    EXPECT_EQ(pad->GetStateCount(), 6);
}

TEST(InputControllerTest, BindingRemovedTwiceIsRefusedTheSecondTime)
{
    ManagerFixture fixture;
    InputController* pad = fixture.Pad();
    RefPtr<InputBinding> binding = InputBinding::Create("Ok", Keys::Space, ModifierKeys::None);
    pad->AddBinding(binding.Get());
    pad->RemoveBinding(binding.Get());
    EXPECT_THROW(pad->RemoveBinding(binding.Get()), ArgumentException);
    // The default binding still uses the name, so removing the added one must not drop the shared
    // state.
    EXPECT_NO_THROW(pad->IsPressed("Ok"));
}

// Modifiers must match exactly, so F3 with Shift held does not count as plain F3. F2 and F4 check
// the neighbouring keys.
TEST(InputBindingTest, ToggleBindingMatchesOnlyItsKeyAndModifiers)
{
    RefPtr<InputBinding> toggle = InputBinding::Create("ToggleShowDiag", Keys::F3, ModifierKeys::None);
    struct Case
    {
        Keys key;
        int32_t modifiers;
        bool matches;
    };
    const Case cases[] = {
        {Keys::F3, ModifierKeys::None, true},
        {Keys::F3, ModifierKeys::Shift, false},
        {Keys::F3, ModifierKeys::Control | ModifierKeys::Alt, false},
        {Keys::F2, ModifierKeys::None, false},
        {Keys::F4, ModifierKeys::None, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toggle->EqualKeyInput(c.key, ModifierKeys(c.modifiers)), c.matches)
            << static_cast<int>(c.key) << " " << c.modifiers;
    }
}
