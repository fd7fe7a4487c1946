/*
 * Translates the Win32 messages of one window into the engine's platform events. WndProc looks the
 * message up in a table and calls the handler of its entry, which unpacks wParam and lParam, sends
 * the event and reports whether the message is done with. Mouse handlers meet in SendMouseEvent,
 * which also works out the movement since the last position. OnPlatformEvent takes an event and
 * brings the system cursor in line with the visibility computed from it.
 */
#include "Win32/Win32PlatformWindow.h"

#include "Base/Environment.h"
#include "VirtualKeyMap.h"
#include "Win32/Win32WindowManager.h"

#include <windowsx.h>

namespace zv {

// Ties a message to its handler and the event to send. The handler receives its own entry, so one
// function can serve several messages: OnKey takes four, and OnMouseButton reads press or release
// and the button from it.
struct Win32PlatformWindow::MessageEntry
{
    UINT message;
    bool (Win32PlatformWindow::*handle)(HWND, WPARAM, LPARAM, const MessageEntry&);
    PlatformEventType type;
    int32_t button;  // a MouseButton value, for the button messages
};

bool Win32PlatformWindow::OnMouseButton(HWND hwnd, WPARAM wParam, LPARAM lParam, const MessageEntry& entry)
{
    // Drags that leave the window still end here.
    if (entry.type == PlatformEventType::MouseDown) {
        SetCapture(hwnd);
    } else {
        ReleaseCapture();
    }
    MouseButton button = entry.button;
    // Both extra buttons arrive as the same message and their table entry says X1; the high word
    // of wParam tells which one it was.
    if (entry.button == MouseButton::X1 && GET_XBUTTON_WPARAM(wParam) == XBUTTON2) {
        button = MouseButton::X2;
    }
    SendMouseEvent(entry.type, button, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), false);
    return true;
}

bool Win32PlatformWindow::OnMouseMove(HWND, WPARAM, LPARAM lParam, const MessageEntry& entry)
{
    // These macros keep the sign. During a capture the cursor may be left of or above the client
    // area, and a plain LOWORD would turn -10 into 65526.
    SendMouseEvent(entry.type, MouseButton::None, GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam), true);
    return true;
}

bool Win32PlatformWindow::OnNcMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam, const MessageEntry& entry)
{
    if (wParam == HTCLIENT) {
        return false;
    }
    // Non-client messages carry screen coordinates, unlike the client mouse messages. With the
    // client origin at (100, 130), a cursor at (150, 120) becomes (50, -10).
    POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ScreenToClient(hwnd, &point);
    SendMouseEvent(entry.type, MouseButton::None, point.x, point.y, false);
    return true;
}

bool Win32PlatformWindow::OnMouseWheel(HWND, WPARAM wParam, LPARAM, const MessageEntry&)
{
    // Whole notches, by integer division: a delta of 240 gives 2, -120 gives -1 and 60 gives 0.
    SendMouseWheelEvent(GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA);
    return true;
}

bool Win32PlatformWindow::OnKey(HWND, WPARAM wParam, LPARAM, const MessageEntry& entry)
{
    SendKeyEvent(entry.type, this, ConvertVirtualKeyCode(static_cast<uint32_t>(wParam)), GetModifierKeys(), 0);
    // A system key-up also goes to the default procedure.
    return entry.message != WM_SYSKEYUP;
}

bool Win32PlatformWindow::OnChar(HWND, WPARAM wParam, LPARAM, const MessageEntry& entry)
{
    // Only printable ASCII becomes a character event. Backspace (8), Tab (9) and Enter (13) are
    // left unhandled here and reach the engine as key events instead.
    if (wParam < 32 || wParam > 126) {
        return false;
    }
    // The message holds a character, not a virtual-key code, so the key is sent as Unknown.
    SendKeyEvent(entry.type, this, Keys::Unknown, GetModifierKeys(), static_cast<char>(wParam));
    return true;
}

bool Win32PlatformWindow::OnSysChar(HWND, WPARAM, LPARAM, const MessageEntry&)
{
    // Swallowed, so that Alt+key never rings the system's menu bell.
    return true;
}

bool Win32PlatformWindow::OnSize(HWND, WPARAM, LPARAM lParam, const MessageEntry&)
{
    return OnSizeChanged(LOWORD(lParam), HIWORD(lParam));
}

bool Win32PlatformWindow::OnActivateMessage(HWND, WPARAM wParam, LPARAM, const MessageEntry&)
{
    // Activation by click and by other means both count as active. The high word holds the
    // minimized state and must be masked off before the comparison.
    OnActivate(this, LOWORD(wParam) != WA_INACTIVE);
    return true;
}

bool Win32PlatformWindow::OnClose(HWND, WPARAM, LPARAM, const MessageEntry&)
{
    // Never passed on: the close request alone does not destroy the window.
    return OnClosing();
}

Win32PlatformWindow::Win32PlatformWindow(Win32WindowManager* windowManager) : PlatformWindow(windowManager)
{
}

LRESULT Win32PlatformWindow::WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled)
{
    using T = PlatformEventType;
    using W = Win32PlatformWindow;
    static const MessageEntry kMessages[] = {
        {WM_LBUTTONDOWN, &W::OnMouseButton, T::MouseDown, MouseButton::Left},
        {WM_LBUTTONUP, &W::OnMouseButton, T::MouseUp, MouseButton::Left},
        {WM_RBUTTONDOWN, &W::OnMouseButton, T::MouseDown, MouseButton::Right},
        {WM_RBUTTONUP, &W::OnMouseButton, T::MouseUp, MouseButton::Right},
        {WM_MBUTTONDOWN, &W::OnMouseButton, T::MouseDown, MouseButton::Middle},
        {WM_MBUTTONUP, &W::OnMouseButton, T::MouseUp, MouseButton::Middle},
        {WM_XBUTTONDOWN, &W::OnMouseButton, T::MouseDown, MouseButton::X1},
        {WM_XBUTTONUP, &W::OnMouseButton, T::MouseUp, MouseButton::X1},
        {WM_MOUSEMOVE, &W::OnMouseMove, T::MouseMove, MouseButton::None},
        {WM_NCMOUSEMOVE, &W::OnNcMouseMove, T::MouseMove, MouseButton::None},
        {WM_MOUSEWHEEL, &W::OnMouseWheel, T::MouseWheel, MouseButton::None},
        {WM_KEYDOWN, &W::OnKey, T::KeyDown, MouseButton::None},
        {WM_KEYUP, &W::OnKey, T::KeyUp, MouseButton::None},
        {WM_SYSKEYDOWN, &W::OnKey, T::KeyDown, MouseButton::None},
        {WM_SYSKEYUP, &W::OnKey, T::KeyUp, MouseButton::None},
        {WM_CHAR, &W::OnChar, T::KeyChar, MouseButton::None},
        {WM_SYSCHAR, &W::OnSysChar, T::KeyChar, MouseButton::None},
        {WM_SIZE, &W::OnSize, T::WindowSizeChanged, MouseButton::None},
        {WM_ACTIVATE, &W::OnActivateMessage, T::WindowActivate, MouseButton::None},
        {WM_CLOSE, &W::OnClose, T::Close, MouseButton::None},
    };

    *handled = false;
    for (const MessageEntry& entry : kMessages) {
        // Each message is listed once, so the search ends at the first match. A message not in the
        // table leaves handled false.
        if (entry.message == message) {
            *handled = (this->*entry.handle)(hwnd, wParam, lParam, entry);
            break;
        }
    }
    // The result is 0 in either case; the caller has to go by handled to know whether the message
    // still needs default processing.
    return 0;
}

Keys Win32PlatformWindow::ConvertVirtualKeyCode(uint32_t virtualKeyCode)
{
    return detail::VirtualKeyMap::ToKeys(virtualKeyCode);
}

ModifierKeys Win32PlatformWindow::GetModifierKeys()
{
    struct ModifierEntry
    {
        int virtualKey;
        int32_t modifier;
    };
    static const ModifierEntry kModifiers[] = {
        {VK_MENU, ModifierKeys::Alt},
        {VK_SHIFT, ModifierKeys::Shift},
        {VK_CONTROL, ModifierKeys::Control},
    };
    // The order of the table is the precedence and the first key held wins, so Control+Shift gives
    // Shift alone.
    for (const ModifierEntry& entry : kModifiers) {
        // The high bit means the key is down; the low bit is the toggle state and must not count.
        if ((GetKeyState(entry.virtualKey) & 0x8000) != 0) {
            return entry.modifier;
        }
    }
    return ModifierKeys::None;
}

void Win32PlatformWindow::SendMouseEvent(PlatformEventType type, MouseButton button, int x, int y,
                                         bool inClientArea)
{
    PlatformEventArgs e = MakeEvent(type);
    e.mouse.button = button.GetValue();
    e.mouse.x = static_cast<int16_t>(x);
    e.mouse.y = static_cast<int16_t>(y);
    // A negative last coordinate counts as no earlier position and gives no movement, separately
    // for each axis. From x 100 to x 130, moveX is 30.
    e.mouse.moveX = static_cast<int16_t>(mLastMouseX < 0 ? 0 : x - mLastMouseX);
    e.mouse.moveY = static_cast<int16_t>(mLastMouseY < 0 ? 0 : y - mLastMouseY);
    e.mouse.inClientArea = inClientArea;
    SendPlatformEvent(e);
    // Stored only after the differences are taken, or every movement would be 0.
    mLastMouseX = x;
    mLastMouseY = y;
}

void Win32PlatformWindow::OnPlatformEvent(const PlatformEventArgs& e)
{
    const bool shown = GetCursorVisibility().Update(e, IsActive(), Environment::GetTickCount());
    // ShowCursor raises or lowers a counter rather than setting a state. Calling it only on a
    // change keeps each hide matched by one show; repeated hides would need as many shows to undo.
    if (shown != mCursorShown) {
        ShowCursor(shown ? TRUE : FALSE);
        mCursorShown = shown;
    }
}

}  // namespace zv
