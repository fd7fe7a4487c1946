/*
 * Tests how a window hands events to its listeners, and two helpers: the cursor visibility rule
 * and the key table. The listener tests attach recording objects to a fake window, send events or
 * call its notification methods, and compare what was heard. Windows keep plain pointers to
 * listeners, so a test detaches its local listeners before they go out of scope. The helper tests
 * need no window and run through tables of cases.
 */
#include "EventText.h"
#include "FakeWindow.h"

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Platform/MouseCursorVisibility.h"
#include "VirtualKeyMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Members are built in declaration order, so the manager exists when the window's constructor
// receives it. Swapping the two would pass on an unset pointer.
class ListenerTest : public ::testing::Test
{
protected:
    // Makes the window the main one, which the closing test depends on.
    ListenerTest() { mManager->mainWindow = mWindow.Get(); }

    zv::PlatformEventArgs Event(zv::PlatformEventType type)
    {
        // Value-initialised, so fields that a test does not set are zero and not random.
        zv::PlatformEventArgs e{};
        e.type = type;
        e.sender = mWindow.Get();
        return e;
    }

    zv::RefPtr<FakeWindowManager> mManager = zv::NewObject<FakeWindowManager>();
    zv::RefPtr<FakeWindow> mWindow = zv::NewObject<FakeWindow>(mManager.Get());
};

// Names itself into a shared log, so that the calling order shows.
class OrderListener : public zv::IEventListener
{
public:
    OrderListener(std::string name, bool result, std::vector<std::string>* log)
        : mName(std::move(name)), mResult(result), mLog(log)
    {
    }
    bool OnEvent(const zv::PlatformEventArgs&) override
    {
        mLog->push_back(mName);
        return mResult;
    }

private:
    std::string mName;
    bool mResult;
    std::vector<std::string>* mLog;
};

TEST_F(ListenerTest, ListenersHearEventsInPriorityOrderUntilOneHandlesIt)
{
    // When "0" handles the event, "5" is never called and the send returns true. When "5" handles
    // it, the list is as long as with no handler, and just the return value tells them apart.
    struct Case
    {
        const char* handler;  // the listener that returns true, or ""
        std::vector<std::string> called;
        bool handled;
    };
    const Case cases[] = {
        {"", {"-1", "0", "5"}, false},
        {"0", {"-1", "0"}, true},
        {"-1", {"-1"}, true},
        {"5", {"-1", "0", "5"}, true},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        OrderListener five("5", std::string(c.handler) == "5", &log);
        OrderListener minusOne("-1", std::string(c.handler) == "-1", &log);
        OrderListener zero("0", std::string(c.handler) == "0", &log);
        // Attached in the order 5, -1, 0, so the expected -1, 0, 5 cannot come from the order of
        // attaching.
        mWindow->AttachEventListener(&five, 5);
        mWindow->AttachEventListener(&minusOne, -1);
        mWindow->AttachEventListener(&zero, 0);

        EXPECT_EQ(c.handled, mWindow->SendPlatformEvent(Event(zv::PlatformEventType::KeyDown))) << c.handler;
        EXPECT_EQ(c.called, log) << c.handler;

        // The listeners end with this pass of the loop, and their priorities must be free again,
        // because attaching at a taken one throws.
        mWindow->DetachEventListener(&five);
        mWindow->DetachEventListener(&minusOne);
        mWindow->DetachEventListener(&zero);
    }
}

TEST_F(ListenerTest, ATakenPriorityOrANullListenerIsRefusedAndTheListStays)
{
    RecordingListener first;
    RecordingListener second;
    mWindow->AttachEventListener(&first, 0);

    EXPECT_THROW(mWindow->AttachEventListener(&second, 0), zv::ArgumentException);
    // Priority 1 is free, so the refusal is for the null pointer alone.
    EXPECT_THROW(mWindow->AttachEventListener(nullptr, 1), zv::ArgumentException);

    // The first listener still hears the event exactly once, and the refused one hears nothing.
    mWindow->SendPlatformEvent(Event(zv::PlatformEventType::Close));
    EXPECT_EQ(std::vector<std::string>{"Close"}, first.events);
    EXPECT_TRUE(second.events.empty());
    mWindow->DetachEventListener(&first);
}

// Entries are kept per priority but removed by listener, so one detach clears both. The count
// stays at 2 after the second send.
TEST_F(ListenerTest, OneListenerUnderTwoPrioritiesHearsTwiceAndOneDetachRemovesBoth)
{
    RecordingListener listener;
    mWindow->AttachEventListener(&listener, 1);
    mWindow->AttachEventListener(&listener, 2);
    mWindow->SendPlatformEvent(Event(zv::PlatformEventType::Close));
    EXPECT_EQ(2u, listener.events.size());

    mWindow->DetachEventListener(&listener);
    mWindow->SendPlatformEvent(Event(zv::PlatformEventType::Close));
    EXPECT_EQ(2u, listener.events.size());
    // Both priorities are free again.
    mWindow->AttachEventListener(&listener, 1);
    mWindow->AttachEventListener(&listener, 2);
    mWindow->DetachEventListener(&listener);
}

// The hook is part of the window and does not depend on the listener list. With nobody to handle
// the event, the send returns false.
TEST_F(ListenerTest, AWindowWithoutListenersStillRunsItsOwnHook)
{
    EXPECT_FALSE(mWindow->SendPlatformEvent(Event(zv::PlatformEventType::MouseMove)));
    EXPECT_EQ(1, mWindow->hookCalls);
}

// No step here takes an end request back, so the two closings that must not cause one come first:
// a handled one, and one of a window that is not the main window.
TEST_F(ListenerTest, OnlyAnUnhandledCloseOfTheMainWindowAsksTheManagerToEnd)
{
    RecordingListener handling(true);
    mWindow->AttachEventListener(&handling, 0);
    EXPECT_TRUE(mWindow->OnClosing());
    EXPECT_FALSE(mManager->IsEndRequested());
    mWindow->DetachEventListener(&handling);

    zv::RefPtr<FakeWindow> subWindow = zv::NewObject<FakeWindow>(mManager.Get());
    subWindow->OnClosing();
    EXPECT_FALSE(mManager->IsEndRequested());

    mWindow->OnClosing();
    EXPECT_TRUE(mManager->IsEndRequested());
}

// The window starts out active, so of the calls true, false, true, true only the second and third
// are changes. Sizes are passed on as reported, even 0x0, and GetSize returns the latest.
TEST_F(ListenerTest, ActivationIsSentOnlyWhenItChangesAndSizesAreKept)
{
    RecordingListener listener;
    mWindow->AttachEventListener(&listener, 0);
    EXPECT_TRUE(mWindow->IsActive());

    mWindow->OnActivate(mWindow.Get(), true);
    mWindow->OnActivate(mWindow.Get(), false);
    mWindow->OnActivate(mWindow.Get(), true);
    mWindow->OnActivate(mWindow.Get(), true);
    mWindow->OnSizeChanged(0, 0);
    mWindow->OnSizeChanged(320, 200);

    EXPECT_EQ((std::vector<std::string>{"Deactivate", "Activate", "Size 0x0", "Size 320x200"}), listener.events);
    EXPECT_EQ(zv::Size(320, 200), mWindow->GetSize());
    mWindow->DetachEventListener(&listener);
}

TEST(MouseCursorVisibility, AHiddenCursorReturnsOverTheFrameAndInInactiveWindows)
{
    struct Step
    {
        const char* what;
        zv::PlatformEventType type;
        bool inClientArea;
        bool active;
        bool shown;
    };
    using T = zv::PlatformEventType;
    // One cursor object goes through the steps, so each result builds on those before it. Key
    // events carry no position: their inClientArea is false, yet the cursor keeps the place of the
    // last mouse move. An inactive window shows the cursor even when the mouse is inside.
    const Step steps[] = {
        {"move inside", T::MouseMove, true, true, false},
        {"key while inside", T::KeyDown, false, true, false},
        {"move over the frame", T::MouseMove, false, true, true},
        {"key while outside", T::KeyDown, false, true, true},
        {"back inside", T::MouseMove, true, true, false},
        {"deactivated", T::WindowDeactivate, false, false, true},
        {"move inside an inactive window", T::MouseMove, true, false, true},
        {"active again, inside", T::MouseMove, true, true, false},
    };
    zv::detail::MouseCursorVisibility cursor;
    zv::PlatformEventArgs e{};
    e.type = T::MouseMove;
    e.mouse.inClientArea = true;
    // Nothing has been hidden yet, so being inside the client area makes no difference.
    EXPECT_TRUE(cursor.Update(e, true, 0)) << "shown by default";

    cursor.SetVisible(false, 100);
    for (const Step& step : steps) {
        e.type = step.type;
        e.mouse.inClientArea = step.inClientArea;
        EXPECT_EQ(step.shown, cursor.Update(e, step.active, 200)) << step.what;
    }
    // Once visibility is asked for again, a move inside no longer hides the cursor.
    cursor.SetVisible(true, 300);
    e.type = T::MouseMove;
    e.mouse.inClientArea = true;
    EXPECT_TRUE(cursor.Update(e, true, 400));
}

// Besides the mapped codes, the table probes just outside the ranges: 64 lies before 'A' (65) and
// 124 after F12 (123). Codes of 256 and above must give Unknown too, not read past a table of 256
// entries.
TEST(VirtualKeyMap, TheKeyTableCoversItsCodesAndNothingElse)
{
    struct Case
    {
        uint32_t virtualKey;
        zv::Keys key;
    };
    using K = zv::Keys;
    const Case cases[] = {
        {'A', K::A}, {'Z', K::Z}, {'0', K::D0}, {'9', K::D9}, {112, K::F1}, {123, K::F12},
        {32, K::Space}, {27, K::Escape}, {38, K::Up}, {40, K::Down}, {37, K::Left}, {39, K::Right},
        {160, K::LShift}, {161, K::RShift}, {162, K::LCtrl}, {163, K::RCtrl}, {164, K::LAlt}, {165, K::RAlt},
        {9, K::Tab}, {13, K::Enter}, {8, K::BackSpace}, {45, K::Insert}, {46, K::Delete}, {33, K::PageUp},
        {34, K::PageDown}, {36, K::Home}, {35, K::End}, {186, K::Colon}, {187, K::Semicolon}, {188, K::Comma},
        {190, K::Period}, {191, K::Slash}, {189, K::Minus}, {226, K::BackSlash}, {220, K::Yen}, {222, K::Caret},
        {219, K::LBracket}, {221, K::RBracket},
        // The plain Shift, Control and Alt codes of key messages, and others.
        {16, K::Unknown}, {17, K::Unknown}, {18, K::Unknown}, {0, K::Unknown}, {64, K::Unknown},
        {124, K::Unknown}, {192, K::Unknown}, {255, K::Unknown}, {256, K::Unknown}, {0xFFFFFFFF, K::Unknown},
    };
    for (const Case& c : cases) {
        // The code is printed on failure, as the loop would otherwise not show which entry was
        // wrong.
        EXPECT_EQ(c.key, zv::detail::VirtualKeyMap::ToKeys(c.virtualKey)) << c.virtualKey;
    }
}

}  // namespace
