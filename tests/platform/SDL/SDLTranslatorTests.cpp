/*
 * Hand-built SDL events go straight into the main window's HandleEvent, and the lines a recording
 * listener collects are compared with the expected ones. The large table is one running sequence,
 * not a set of independent cases: the last mouse position and the activation state carry over from
 * row to row. A second test checks the scancode conversion by itself, with no window.
 */
#include "EventText.h"

#include "Base/RefPtr.h"
#include "Platform/PlatformManager.h"
#include "SDL/SDLPlatformWindow.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

namespace {

// Like the other builders, this zeroes the event and fills in what the case needs. The window id
// stays 0, which does no harm because the event is handed to one window directly and not looked up
// through the queue.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y)
{
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Motion(int x, int y)
{
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

SDL_Event Wheel(float preciseY, Uint32 direction = SDL_MOUSEWHEEL_NORMAL)
{
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.preciseY = preciseY;
    // The cast cuts toward zero, as an integer wheel step would: 2.0 gives 2, -1.0 gives -1 and
    // 0.5 gives 0.
    e.wheel.y = static_cast<Sint32>(preciseY);
    e.wheel.direction = direction;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Scancode scancode, Uint16 mod)
{
    // The virtual key code stays 0, so the expected keys can come from the scancode and the
    // modifiers alone.
    SDL_Event e{};
    e.type = type;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event Text(const char* text)
{
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds a fixed array; longer text would be cut to fit and still be terminated.
    SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
    return e;
}

// For a size change data1 and data2 carry the new width and height; the other window events in the
// table leave them 0.
SDL_Event Window(Uint8 windowEvent, int data1 = 0, int data2 = 0)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = windowEvent;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

class SDLTranslatorTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        zv::PlatformManager::ConfigData data;
        mManager->Initialize(data);
        mWindow = dynamic_cast<zv::SDLPlatformWindow*>(mManager->GetMainWindow());
        // A failed assertion here skips the test body but not TearDown, which is why TearDown
        // checks the pointer again.
        ASSERT_NE(nullptr, mWindow);
        // What SDL has queued for the new window stays queued: the table
        // starts with the window's first mouse event.
        mWindow->AttachEventListener(&mListener, 0);
    }
    void TearDown() override
    {
        if (mWindow != nullptr) {
            // The listener has to be off the window before the fixture goes: mListener is declared
            // after mManager and so is destroyed before it.
            mWindow->DetachEventListener(&mListener);
        }
        mManager->Finalize();
    }

    zv::RefPtr<zv::PlatformManager> mManager = zv::NewObject<zv::PlatformManager>();
    zv::SDLPlatformWindow* mWindow = nullptr;
    RecordingListener mListener;
};

TEST_F(SDLTranslatorTest, EventsBecomeTheSamePlatformEventsAsWindowMessages)
{
    struct Case
    {
        const char* what;
        SDL_Event event;
        std::vector<std::string> expected;
    };
    // The order of rows matters. The pointer starts at (10,10), so the move to (13,8) reports
    // 3,-2, and leaving repeats (13,8) with no delta. One modifier is reported per key, Alt (1)
    // before Shift (2) before Control (4), so Shift+Control gives 2. The second activation yields
    // nothing because the row before it already activated the window. Text is split into bytes:
    // the two bytes of the accented letter and 127 lie outside 32 to 126 and give no event.
    const Case cases[] = {
        {"first mouse event moves 0", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X2, 10, 10),
         {"MouseDown b=5 (10,10) move 0,0"}},
        {"second extra button up", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_X2, 10, 10), {"MouseUp b=5 (10,10) move 0,0"}},
        {"first extra button", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 10, 10), {"MouseDown b=4 (10,10) move 0,0"}},
        {"move delta", Motion(13, 8), {"MouseMove b=0 (13,8) move 3,-2 in"}},
        {"right button", Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 13, 8), {"MouseUp b=2 (13,8) move 0,0"}},
        {"middle button", Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 13, 8), {"MouseDown b=3 (13,8) move 0,0"}},
        {"leaving the client area", Window(SDL_WINDOWEVENT_LEAVE), {"MouseMove b=0 (13,8) move 0,0 out"}},
        {"two notches", Wheel(2.0f), {"Wheel 2"}},
        {"one notch back", Wheel(-1.0f), {"Wheel -1"}},
        {"half a notch", Wheel(0.5f), {"Wheel 0"}},
        {"flipped wheel", Wheel(1.0f, SDL_MOUSEWHEEL_FLIPPED), {"Wheel -1"}},
        {"A", Key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_NONE), {"KeyDown key=1 mod=0 char=0"}},
        {"Alt+A", Key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LALT), {"KeyDown key=1 mod=1 char=0"}},
        {"Shift+Alt+A reports Alt", Key(SDL_KEYDOWN, SDL_SCANCODE_A, KMOD_LSHIFT | KMOD_LALT),
         {"KeyDown key=1 mod=1 char=0"}},
        {"Shift+Control+A reports Shift", Key(SDL_KEYUP, SDL_SCANCODE_A, KMOD_RSHIFT | KMOD_LCTRL),
         {"KeyUp key=1 mod=2 char=0"}},
        {"Control", Key(SDL_KEYDOWN, SDL_SCANCODE_C, KMOD_RCTRL), {"KeyDown key=3 mod=4 char=0"}},
        {"Shift alone", Key(SDL_KEYDOWN, SDL_SCANCODE_LSHIFT, KMOD_LSHIFT), {"KeyDown key=0 mod=2 char=0"}},
        {"Alt+F4 is a key, not a close", Key(SDL_KEYDOWN, SDL_SCANCODE_F4, KMOD_LALT), {"KeyDown key=40 mod=1 char=0"}},
        {"typed text", Text("a~ "), {"KeyChar key=0 mod=0 char=a", "KeyChar key=0 mod=0 char=~", "KeyChar key=0 mod=0 char= "}},
        {"no KeyChar outside 32 to 126", Text("\xC3\xA9\x7F"), {}},
        {"deactivated", Window(SDL_WINDOWEVENT_FOCUS_LOST), {"Deactivate"}},
        {"activated", Window(SDL_WINDOWEVENT_FOCUS_GAINED), {"Activate"}},
        {"activated again", Window(SDL_WINDOWEVENT_FOCUS_GAINED), {}},
        {"minimised", Window(SDL_WINDOWEVENT_MINIMIZED), {"Size 0x0"}},
        {"resized", Window(SDL_WINDOWEVENT_SIZE_CHANGED, 800, 600), {"Size 800x600"}},
        {"close request", Window(SDL_WINDOWEVENT_CLOSE), {"Close"}},
        {"unknown window event", Window(SDL_WINDOWEVENT_EXPOSED), {}},
    };
    for (const Case& c : cases) {
        // Cleared per row, so an empty expected list proves that the event raised nothing at all.
        mListener.events.clear();
        mWindow->HandleEvent(c.event);
        EXPECT_EQ(c.expected, mListener.events) << c.what;
    }
    // The minimised row reported 0x0 before the resize, so this also shows that the window takes
    // its size back from the later event.
    EXPECT_EQ(zv::Size(800, 600), mWindow->GetSize());
}

// Scancodes name positions on a US keyboard, while the expected keys are what a Japanese keyboard
// has there. The brackets sit one place further right: the US right bracket position gives
// LBracket, the US backslash position gives RBracket, and the US left bracket position has no key
// in the table.
TEST(SDLKeyTable, PhysicalKeysTakeTheirJapaneseLayoutCodes)
{
    struct Case
    {
        SDL_Scancode scancode;
        zv::Keys key;
    };
    using K = zv::Keys;
    // Unknown is a valid answer and not an error. Right Control and right Alt get it, as do keypad
    // 0 and the unknown scancode, while both Enter keys share one code.
    const Case cases[] = {
        {SDL_SCANCODE_APOSTROPHE, K::Colon},       {SDL_SCANCODE_SEMICOLON, K::Semicolon},
        {SDL_SCANCODE_COMMA, K::Comma},            {SDL_SCANCODE_PERIOD, K::Period},
        {SDL_SCANCODE_SLASH, K::Slash},            {SDL_SCANCODE_MINUS, K::Minus},
        {SDL_SCANCODE_INTERNATIONAL1, K::BackSlash}, {SDL_SCANCODE_INTERNATIONAL3, K::Yen},
        {SDL_SCANCODE_EQUALS, K::Caret},           {SDL_SCANCODE_RIGHTBRACKET, K::LBracket},
        {SDL_SCANCODE_BACKSLASH, K::RBracket},     {SDL_SCANCODE_LEFTBRACKET, K::Unknown},
        {SDL_SCANCODE_Z, K::Z},                    {SDL_SCANCODE_0, K::D0},
        {SDL_SCANCODE_1, K::D1},                   {SDL_SCANCODE_9, K::D9},
        {SDL_SCANCODE_F12, K::F12},                {SDL_SCANCODE_RETURN, K::Enter},
        {SDL_SCANCODE_KP_ENTER, K::Enter},         {SDL_SCANCODE_ESCAPE, K::Escape},
        {SDL_SCANCODE_RCTRL, K::Unknown},          {SDL_SCANCODE_RALT, K::Unknown},
        {SDL_SCANCODE_UNKNOWN, K::Unknown},        {SDL_SCANCODE_KP_0, K::Unknown},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.key, zv::SDLPlatformWindow::ConvertScancode(c.scancode)) << SDL_GetScancodeName(c.scancode);
    }
}

}  // namespace
