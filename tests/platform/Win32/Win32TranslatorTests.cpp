/*
 * Window messages are passed to the main window's WndProc by hand, and each row checks three
 * results: the recorded events, the return value and whether the message counts as handled.
 * Modifiers do not travel in the messages, so the thread's key state is set before each one. The
 * table is a running sequence in which mouse position and activation carry over. A second test
 * sends Alt+F4 through the real window procedure to see that no close follows.
 */
#include "EventText.h"

#include "Base/RefPtr.h"
#include "Platform/PlatformManager.h"
#include "Win32/Win32PlatformWindow.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Sets the thread's key state, which GetKeyState reads while a message is
// translated.
void HoldKeys(std::initializer_list<int> virtualKeys)
{
    // Starts from all keys up, so a call replaces what the previous one held and an empty list
    // releases everything.
    BYTE state[256] = {};
    for (int key : virtualKeys) {
        // The high bit of a key's byte means that the key is down.
        state[key] = 0x80;
    }
    SetKeyboardState(state);
}

class Win32TranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zv::PlatformManager::ConfigData data;
        mManager->Initialize(data);
        mWindow = dynamic_cast<zv::Win32PlatformWindow*>(mManager->GetMainWindow());
        ASSERT_NE(nullptr, mWindow);
        mWindow->AttachEventListener(&mListener, 0);
    }
    void TearDown() override
    {
        // The key state belongs to the thread and outlives the fixture, so a key left down would
        // show up as a modifier in the next test.
        HoldKeys({});
        if (mWindow != nullptr) {
            mWindow->DetachEventListener(&mListener);
        }
        mManager->Finalize();
    }

    zv::RefPtr<zv::PlatformManager> mManager = zv::NewObject<zv::PlatformManager>();
    zv::Win32PlatformWindow* mWindow = nullptr;
    RecordingListener mListener;
};

TEST_F(Win32TranslatorTest, MessagesBecomePlatformEvents)
{
    struct Case
    {
        const char* what;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        // The array behind this list lives as long as the table, because the braces of the table's
        // initialiser extend its lifetime.
        std::initializer_list<int> held;
        std::vector<std::string> expected;
        bool handled;
    };
    // Rows build on each other. After (13,8) the press at x = -2 reports a delta of -15, which
    // also shows that coordinates are read as signed. A wheel notch is 120, so 240 gives 2 and 60
    // gives 0. Bit 29 of lParam marks Alt as held in system key messages. Handled and reported are
    // separate matters: a system key-up raises KeyUp yet stays unhandled, while a system character
    // raises nothing and is handled. Characters 8, 13 and 127 are left unhandled without an event.
    const Case cases[] = {
        {"first mouse message moves 0", WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON2), MAKELPARAM(10, 10), {},
         {"MouseDown b=5 (10,10) move 0,0"}, true},
        {"second extra button up", WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON2), MAKELPARAM(10, 10), {},
         {"MouseUp b=5 (10,10) move 0,0"}, true},
        {"first extra button", WM_XBUTTONDOWN, MAKEWPARAM(0, XBUTTON1), MAKELPARAM(10, 10), {},
         {"MouseDown b=4 (10,10) move 0,0"}, true},
        {"first extra button up", WM_XBUTTONUP, MAKEWPARAM(0, XBUTTON1), MAKELPARAM(10, 10), {},
         {"MouseUp b=4 (10,10) move 0,0"}, true},
        {"move delta", WM_MOUSEMOVE, 0, MAKELPARAM(13, 8), {}, {"MouseMove b=0 (13,8) move 3,-2 in"}, true},
        {"left button", WM_LBUTTONDOWN, 0, MAKELPARAM(13, 8), {}, {"MouseDown b=1 (13,8) move 0,0"}, true},
        {"right button", WM_RBUTTONUP, 0, MAKELPARAM(13, 8), {}, {"MouseUp b=2 (13,8) move 0,0"}, true},
        {"middle button", WM_MBUTTONDOWN, 0, MAKELPARAM(-2, 8), {}, {"MouseDown b=3 (-2,8) move -15,0"}, true},
        {"double click", WM_LBUTTONDBLCLK, 0, MAKELPARAM(13, 8), {}, {}, false},
        {"frame move in the client area", WM_NCMOUSEMOVE, HTCLIENT, 0, {}, {}, false},
        {"two notches", WM_MOUSEWHEEL, MAKEWPARAM(0, 240), 0, {}, {"Wheel 2"}, true},
        {"one notch back", WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-120)), 0, {}, {"Wheel -1"}, true},
        {"half a notch", WM_MOUSEWHEEL, MAKEWPARAM(0, 60), 0, {}, {"Wheel 0"}, true},
        {"A", WM_KEYDOWN, 'A', 0, {}, {"KeyDown key=1 mod=0 char=0"}, true},
        {"Alt+A", WM_SYSKEYDOWN, 'A', 1 << 29, {VK_MENU}, {"KeyDown key=1 mod=1 char=0"}, true},
        {"Shift+Alt+A reports Alt", WM_SYSKEYDOWN, 'A', 1 << 29, {VK_SHIFT, VK_MENU},
         {"KeyDown key=1 mod=1 char=0"}, true},
        {"Shift+Control+A reports Shift", WM_KEYUP, 'A', 0, {VK_SHIFT, VK_CONTROL}, {"KeyUp key=1 mod=2 char=0"},
         true},
        {"Control", WM_KEYDOWN, 'C', 0, {VK_CONTROL}, {"KeyDown key=3 mod=4 char=0"}, true},
        {"Shift alone", WM_KEYDOWN, VK_SHIFT, 0, {VK_SHIFT}, {"KeyDown key=0 mod=2 char=0"}, true},
        {"Alt+F4 is a key, not a close", WM_SYSKEYDOWN, VK_F4, 1 << 29, {VK_MENU}, {"KeyDown key=40 mod=1 char=0"},
         true},
        {"system key-up also goes on", WM_SYSKEYUP, VK_F4, 1 << 29, {VK_MENU}, {"KeyUp key=40 mod=1 char=0"}, false},
        {"typed a", WM_CHAR, 'a', 0, {}, {"KeyChar key=0 mod=0 char=a"}, true},
        {"typed ~", WM_CHAR, '~', 0, {VK_SHIFT}, {"KeyChar key=0 mod=2 char=~"}, true},
        {"Enter character", WM_CHAR, 13, 0, {}, {}, false},
        {"backspace character", WM_CHAR, 8, 0, {}, {}, false},
        {"delete character", WM_CHAR, 127, 0, {}, {}, false},
        {"system character", WM_SYSCHAR, 'a', 0, {VK_MENU}, {}, true},
        {"deactivated", WM_ACTIVATE, WA_INACTIVE, 0, {}, {"Deactivate"}, true},
        {"activated", WM_ACTIVATE, WA_ACTIVE, 0, {}, {"Activate"}, true},
        {"activated again", WM_ACTIVATE, WA_CLICKACTIVE, 0, {}, {}, true},
        {"minimised", WM_SIZE, SIZE_MINIMIZED, 0, {}, {"Size 0x0"}, true},
        {"resized", WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 600), {}, {"Size 800x600"}, true},
        {"close request", WM_CLOSE, 0, 0, {}, {"Close"}, true},
        {"dead key", WM_DEADCHAR, '^', 0, {}, {}, false},
    };
    const HWND hwnd = mWindow->GetWindowHandle();
    for (const Case& c : cases) {
        HoldKeys(c.held);
        mListener.events.clear();
        // Starts as the opposite of the expected value, so a WndProc that forgets to write the
        // flag fails the row.
        bool handled = !c.handled;
        // The result is 0 for unhandled messages too; the flag alone tells the two apart.
        EXPECT_EQ(0, mWindow->WndProc(hwnd, c.message, c.wParam, c.lParam, &handled)) << c.what;
        EXPECT_EQ(c.expected, mListener.events) << c.what;
        EXPECT_EQ(c.handled, handled) << c.what;
    }
    EXPECT_EQ(zv::Size(800, 600), mWindow->GetSize());
}

TEST_F(Win32TranslatorTest, AltF4ThroughTheWindowProcedureDoesNotClose)
{
    // Drains what the start of the window queued, so that the list cleared next holds the key
    // press alone.
    mManager->DoEvents();
    mListener.events.clear();
    HoldKeys({VK_MENU});
    // Default handling of this message would turn Alt+F4 into a close request, so it must not get
    // that far.
    SendMessageA(mWindow->GetWindowHandle(), WM_SYSKEYDOWN, VK_F4, 1 << 29);
    // Pumps once more, giving a close that was merely queued the chance to appear as an extra
    // recorded line.
    EXPECT_TRUE(mManager->DoEvents());
    HoldKeys({});
    EXPECT_EQ(std::vector<std::string>{"KeyDown key=40 mod=1 char=0"}, mListener.events);
}

}  // namespace
