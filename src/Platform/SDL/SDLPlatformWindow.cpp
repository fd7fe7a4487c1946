/*
 * Turns SDL events into the engine's platform events. HandleEvent looks up the event type in a
 * table and calls the handler found there, which converts the data and sends it through the
 * PlatformWindow base; window events pass through a second table of the same kind. Keys go from
 * scancode to Windows virtual-key code and from there to a Keys value. The last mouse position is
 * kept between events to work out movement, and OnPlatformEvent uses the events sent to show or
 * hide the cursor.
 */
#include "SDL/SDLPlatformWindow.h"

#include "Base/Environment.h"
#include "SDL/SDLWindowManager.h"
#include "VirtualKeyMap.h"

#include <array>

namespace zv {

// One row of HandleEvent's table. The handler receives its row, so one function can serve several
// SDL events and take the type to send from it, as OnMouseButton does for press and release.
struct SDLPlatformWindow::EventEntry
{
    uint32_t eventType;
    void (SDLPlatformWindow::*handle)(const SDL_Event&, const EventEntry&);
    PlatformEventType type;
};

// One row of OnWindowEvent's table. It carries no event type, because these handlers choose for
// themselves what to report.
struct SDLPlatformWindow::WindowEventEntry
{
    uint8_t windowEvent;
    void (SDLPlatformWindow::*handle)(const SDL_WindowEvent&);
};

namespace {

// A run of neighbouring scancodes whose virtual-key codes are consecutive too. Both ends are
// included, so a single key has first equal to last.
struct ScancodeRange
{
    SDL_Scancode first;
    SDL_Scancode last;
    uint32_t firstVirtualKey;
};

// Physical keys and the virtual-key codes Windows gives them. The OEM keys
// take their codes on the Japanese layout, which the key names follow:
// the US apostrophe key is ":" there (VK_OEM_1), "=" is "^" (VK_OEM_7), the
// brackets are "@" (VK_OEM_3) and "[" (VK_OEM_4), the backslash key is "]"
// (VK_OEM_6). Shift, Control and Alt give their plain codes, as key
// messages carry them, and so map to no key.
constexpr ScancodeRange kScancodes[] = {
    {SDL_SCANCODE_A, SDL_SCANCODE_Z, 'A'},
    {SDL_SCANCODE_1, SDL_SCANCODE_9, '1'},
    {SDL_SCANCODE_0, SDL_SCANCODE_0, '0'},
    {SDL_SCANCODE_F1, SDL_SCANCODE_F12, 112},
    {SDL_SCANCODE_SPACE, SDL_SCANCODE_SPACE, 32},
    {SDL_SCANCODE_ESCAPE, SDL_SCANCODE_ESCAPE, 27},
    {SDL_SCANCODE_UP, SDL_SCANCODE_UP, 38},
    {SDL_SCANCODE_DOWN, SDL_SCANCODE_DOWN, 40},
    {SDL_SCANCODE_LEFT, SDL_SCANCODE_LEFT, 37},
    {SDL_SCANCODE_RIGHT, SDL_SCANCODE_RIGHT, 39},
    {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LSHIFT, 16},
    {SDL_SCANCODE_RSHIFT, SDL_SCANCODE_RSHIFT, 16},
    {SDL_SCANCODE_LCTRL, SDL_SCANCODE_LCTRL, 17},
    {SDL_SCANCODE_RCTRL, SDL_SCANCODE_RCTRL, 17},
    {SDL_SCANCODE_LALT, SDL_SCANCODE_LALT, 18},
    {SDL_SCANCODE_RALT, SDL_SCANCODE_RALT, 18},
    {SDL_SCANCODE_TAB, SDL_SCANCODE_TAB, 9},
    {SDL_SCANCODE_RETURN, SDL_SCANCODE_RETURN, 13},
    {SDL_SCANCODE_KP_ENTER, SDL_SCANCODE_KP_ENTER, 13},
    {SDL_SCANCODE_BACKSPACE, SDL_SCANCODE_BACKSPACE, 8},
    {SDL_SCANCODE_INSERT, SDL_SCANCODE_INSERT, 45},
    {SDL_SCANCODE_DELETE, SDL_SCANCODE_DELETE, 46},
    {SDL_SCANCODE_PAGEUP, SDL_SCANCODE_PAGEUP, 33},
    {SDL_SCANCODE_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, 34},
    {SDL_SCANCODE_HOME, SDL_SCANCODE_HOME, 36},
    {SDL_SCANCODE_END, SDL_SCANCODE_END, 35},
    {SDL_SCANCODE_APOSTROPHE, SDL_SCANCODE_APOSTROPHE, 186},
    {SDL_SCANCODE_SEMICOLON, SDL_SCANCODE_SEMICOLON, 187},
    {SDL_SCANCODE_COMMA, SDL_SCANCODE_COMMA, 188},
    {SDL_SCANCODE_PERIOD, SDL_SCANCODE_PERIOD, 190},
    {SDL_SCANCODE_SLASH, SDL_SCANCODE_SLASH, 191},
    {SDL_SCANCODE_MINUS, SDL_SCANCODE_MINUS, 189},
    {SDL_SCANCODE_INTERNATIONAL1, SDL_SCANCODE_INTERNATIONAL1, 226},
    {SDL_SCANCODE_NONUSBACKSLASH, SDL_SCANCODE_NONUSBACKSLASH, 226},
    {SDL_SCANCODE_INTERNATIONAL3, SDL_SCANCODE_INTERNATIONAL3, 220},
    {SDL_SCANCODE_EQUALS, SDL_SCANCODE_EQUALS, 222},
    {SDL_SCANCODE_LEFTBRACKET, SDL_SCANCODE_LEFTBRACKET, 192},
    {SDL_SCANCODE_RIGHTBRACKET, SDL_SCANCODE_RIGHTBRACKET, 219},
    {SDL_SCANCODE_BACKSLASH, SDL_SCANCODE_BACKSLASH, 221},
    {SDL_SCANCODE_NONUSHASH, SDL_SCANCODE_NONUSHASH, 221},
};

using VirtualKeyTable = std::array<uint32_t, SDL_NUM_SCANCODES>;

// Spreads the ranges into an array indexed by scancode; keys that no range names stay 0. F3 lies
// two after F1 and so gets 112 + 2 = 114. The digit 0 needs a row of its own, because SDL puts it
// after 9 while Windows puts it before 1.
VirtualKeyTable BuildVirtualKeyTable()
{
    VirtualKeyTable table{};
    for (const ScancodeRange& range : kScancodes) {
        for (int code = range.first; code <= range.last; ++code) {
            table[static_cast<size_t>(code)] = range.firstVirtualKey + static_cast<uint32_t>(code - range.first);
        }
    }
    return table;
}

struct ButtonEntry
{
    uint8_t sdlButton;
    int32_t button;
};

// A press or release of a button without a row here sends nothing.
constexpr ButtonEntry kButtons[] = {
    {SDL_BUTTON_LEFT, MouseButton::Left},
    {SDL_BUTTON_MIDDLE, MouseButton::Middle},
    {SDL_BUTTON_RIGHT, MouseButton::Right},
    {SDL_BUTTON_X1, MouseButton::X1},
    {SDL_BUTTON_X2, MouseButton::X2},
};

}  // namespace

SDLPlatformWindow::SDLPlatformWindow(SDLWindowManager* windowManager) : PlatformWindow(windowManager)
{
}

void SDLPlatformWindow::HandleEvent(const SDL_Event& e)
{
    using T = PlatformEventType;
    using W = SDLPlatformWindow;
    // The type in the last row is not read: OnWindowEvent ignores its entry and leaves the choice
    // to the second table.
    static const EventEntry kEvents[] = {
        {SDL_MOUSEBUTTONDOWN, &W::OnMouseButton, T::MouseDown},
        {SDL_MOUSEBUTTONUP, &W::OnMouseButton, T::MouseUp},
        {SDL_MOUSEMOTION, &W::OnMouseMotion, T::MouseMove},
        {SDL_MOUSEWHEEL, &W::OnMouseWheel, T::MouseWheel},
        {SDL_KEYDOWN, &W::OnKey, T::KeyDown},
        {SDL_KEYUP, &W::OnKey, T::KeyUp},
        {SDL_TEXTINPUT, &W::OnTextInput, T::KeyChar},
        {SDL_WINDOWEVENT, &W::OnWindowEvent, T::WindowSizeChanged},
    };
    // SDL event types without a row are ignored.
    for (const EventEntry& entry : kEvents) {
        if (entry.eventType == e.type) {
            (this->*entry.handle)(e, entry);
            return;
        }
    }
}

void SDLPlatformWindow::OnMouseButton(const SDL_Event& e, const EventEntry& entry)
{
    for (const ButtonEntry& button : kButtons) {
        if (button.sdlButton == e.button.button) {
            // Drags that leave the window still end here.
            SDL_CaptureMouse(entry.type == PlatformEventType::MouseDown ? SDL_TRUE : SDL_FALSE);
            // The client-area flag is false here, but MouseCursorVisibility reads it only on
            // moves, so a click does not bring a hidden cursor back.
            SendMouseEvent(entry.type, button.button, e.button.x, e.button.y, false);
            return;
        }
    }
}

void SDLPlatformWindow::OnMouseMotion(const SDL_Event& e, const EventEntry& entry)
{
    SendMouseEvent(entry.type, MouseButton::None, e.motion.x, e.motion.y, true);
}

// The cast cuts towards zero: 1.75 gives 1, -1.75 gives -1, and 0.5 still sends an event, with a
// delta of 0.
void SDLPlatformWindow::OnMouseWheel(const SDL_Event& e, const EventEntry&)
{
    // Whole notches, the fraction of a turn dropped as a Windows wheel
    // message's delta / 120 drops it.
    int delta = static_cast<int>(e.wheel.preciseY);
    // Under flipped scrolling SDL reports the opposite sign, so negating restores the usual
    // direction.
    if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
        delta = -delta;
    }
    SendMouseWheelEvent(delta);
}

void SDLPlatformWindow::OnKey(const SDL_Event& e, const EventEntry& entry)
{
    // The character is 0 because typed text arrives separately, through OnTextInput.
    SendKeyEvent(entry.type, this, ConvertScancode(e.key.keysym.scancode), ConvertModifiers(e.key.keysym.mod), 0);
}

void SDLPlatformWindow::OnTextInput(const SDL_Event& e, const EventEntry& entry)
{
    // SDL's text event carries no modifiers, so the current keyboard state is asked instead.
    const ModifierKeys modifiers = ConvertModifiers(static_cast<uint16_t>(SDL_GetModState()));
    // One SDL event can hold several characters, and each accepted one becomes its own KeyChar
    // event. The range test works whether char is signed or not: bytes from 0x80 up are then
    // negative or above 126.
    for (const char* c = e.text.text; *c != '\0'; ++c) {
        // Printable ASCII only; the bytes of other characters are >= 0x80.
        if (*c >= 32 && *c <= 126) {
            // Text has no physical key behind it, hence Keys::Unknown.
            SendKeyEvent(entry.type, this, Keys::Unknown, modifiers, *c);
        }
    }
}

void SDLPlatformWindow::OnWindowEvent(const SDL_Event& e, const EventEntry&)
{
    using W = SDLPlatformWindow;
    // Other window events, such as a move of the window, have no row and are ignored.
    static const WindowEventEntry kWindowEvents[] = {
        {SDL_WINDOWEVENT_CLOSE, &W::OnWindowClose},
        {SDL_WINDOWEVENT_FOCUS_GAINED, &W::OnFocusGained},
        {SDL_WINDOWEVENT_FOCUS_LOST, &W::OnFocusLost},
        {SDL_WINDOWEVENT_SIZE_CHANGED, &W::OnWindowSizeChanged},
        {SDL_WINDOWEVENT_MINIMIZED, &W::OnMinimized},
        {SDL_WINDOWEVENT_RESTORED, &W::OnRestored},
        {SDL_WINDOWEVENT_LEAVE, &W::OnMouseLeave},
    };
    for (const WindowEventEntry& entry : kWindowEvents) {
        if (entry.windowEvent == e.window.event) {
            (this->*entry.handle)(e.window);
            return;
        }
    }
}

void SDLPlatformWindow::OnWindowClose(const SDL_WindowEvent&)
{
    // Only the Close event decides: the window is never destroyed here.
    OnClosing();
}

void SDLPlatformWindow::OnFocusGained(const SDL_WindowEvent&)
{
    OnActivate(this, true);
}

void SDLPlatformWindow::OnFocusLost(const SDL_WindowEvent&)
{
    OnActivate(this, false);
}

void SDLPlatformWindow::OnWindowSizeChanged(const SDL_WindowEvent& e)
{
    // For this event SDL puts the new width in data1 and the new height in data2.
    OnSizeChanged(e.data1, e.data2);
}

void SDLPlatformWindow::OnMinimized(const SDL_WindowEvent&)
{
    // As Windows reports a minimised window: a client area of 0x0.
    OnSizeChanged(0, 0);
}

void SDLPlatformWindow::OnRestored(const SDL_WindowEvent&)
{
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(GetSDLWindow(), &width, &height);
    // Minimising reported 0x0, so a window restored to 800x600 differs and is reported again. If a
    // size event has already brought the size up to date, no second one is sent.
    if (Size(width, height) != GetSize()) {
        OnSizeChanged(width, height);
    }
}

void SDLPlatformWindow::OnMouseLeave(const SDL_WindowEvent&)
{
    // SDL reports no moves over the frame; leaving the client area is the
    // one move outside it, so that a hidden cursor comes back.
    if (mLastMouseX >= 0) {
        // Sent at the last known position, so the movement is zero; what counts is the false flag,
        // which marks the mouse as outside. A negative last position means that none is known, and
        // nothing is sent.
        SendMouseEvent(PlatformEventType::MouseMove, MouseButton::None, mLastMouseX, mLastMouseY, false);
    }
}

Keys SDLPlatformWindow::ConvertScancode(SDL_Scancode scancode)
{
    return detail::VirtualKeyMap::ToKeys(ToVirtualKeyCode(scancode));
}

// Gives 0 for a key without a code. The cast to an unsigned type turns a negative scancode into a
// huge index, so the single upper bound covers both ends.
uint32_t SDLPlatformWindow::ToVirtualKeyCode(SDL_Scancode scancode)
{
    // Built on the first call and shared by all windows afterwards.
    static const VirtualKeyTable table = BuildVirtualKeyTable();
    const auto index = static_cast<size_t>(scancode);
    return index < table.size() ? table[index] : 0;
}

// Reports a single modifier, the first match in the order Alt, Shift, Control: with Control and
// Shift both held the result is Shift. Each mask covers the left and the right key.
ModifierKeys SDLPlatformWindow::ConvertModifiers(uint16_t modifierState)
{
    struct ModifierEntry
    {
        uint16_t mask;
        int32_t modifier;
    };
    static const ModifierEntry kModifiers[] = {
        {KMOD_ALT, ModifierKeys::Alt},
        {KMOD_SHIFT, ModifierKeys::Shift},
        {KMOD_CTRL, ModifierKeys::Control},
    };
    for (const ModifierEntry& entry : kModifiers) {
        if ((modifierState & entry.mask) != 0) {
            return entry.modifier;
        }
    }
    return ModifierKeys::None;
}

void SDLPlatformWindow::SendMouseEvent(PlatformEventType type, MouseButton button, int x, int y,
                                       bool inClientArea)
{
    PlatformEventArgs e = MakeEvent(type);
    e.mouse.button = button.GetValue();
    e.mouse.x = static_cast<int16_t>(x);
    e.mouse.y = static_cast<int16_t>(y);
    // A negative last position stands for no earlier event, and the movement is then 0 rather than
    // a jump. From (100, 50) to (103, 48) the movement is (3, -2).
    e.mouse.moveX = static_cast<int16_t>(mLastMouseX < 0 ? 0 : x - mLastMouseX);
    e.mouse.moveY = static_cast<int16_t>(mLastMouseY < 0 ? 0 : y - mLastMouseY);
    e.mouse.inClientArea = inClientArea;
    SendPlatformEvent(e);
    // Stored after the movement has been worked out, for the next event and for OnMouseLeave.
    mLastMouseX = x;
    mLastMouseY = y;
}

void SDLPlatformWindow::OnPlatformEvent(const PlatformEventArgs& e)
{
    // Every event sent passes through here, not just mouse moves. As the active state changes
    // before its event is sent, losing the focus brings a hidden cursor back at once.
    const bool shown = GetCursorVisibility().Update(e, IsActive(), Environment::GetTickCount());
    // mCursorShown remembers what SDL was last told, so SDL is called only when the answer
    // changes.
    if (shown != mCursorShown) {
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
        mCursorShown = shown;
    }
}

}  // namespace zv
