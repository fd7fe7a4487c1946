#pragma once

#include "Platform/Keys.h"
#include "Platform/ModifierKeys.h"
#include "Platform/MouseButton.h"
#include "Platform/PlatformWindow.h"

#include <windows.h>

#include <cstdint>

namespace zv {

class Win32WindowManager;

// A window of the Win32 layer: turns its window messages into platform
// events and shows or hides the mouse cursor.
class Win32PlatformWindow : public PlatformWindow
{
public:
    explicit Win32PlatformWindow(Win32WindowManager* windowManager);

    virtual HWND GetWindowHandle() const = 0;

    // Translates one message; `handled` stays false for what the default
    // window procedure must also see. The result is always 0.
    LRESULT WndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, bool* handled);

    static Keys ConvertVirtualKeyCode(uint32_t virtualKeyCode);
    // Exactly one flag, by precedence Alt, Shift, Control, from the
    // thread's key state.
    static ModifierKeys GetModifierKeys();

protected:
    void OnPlatformEvent(const PlatformEventArgs& e) override;

private:
    struct MessageEntry;
    bool OnMouseButton(HWND hwnd, WPARAM wParam, LPARAM lParam, const MessageEntry& entry);
    bool OnMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam, const MessageEntry& entry);
    bool OnNcMouseMove(HWND hwnd, WPARAM wParam, LPARAM lParam, const MessageEntry& entry);
    bool OnMouseWheel(HWND hwnd, WPARAM wParam, LPARAM lParam, const MessageEntry& entry);
    bool OnKey(HWND hwnd, WPARAM wParam, LPARAM lParam, const MessageEntry& entry);
    bool OnChar(HWND hwnd, WPARAM wParam, LPARAM lParam, const MessageEntry& entry);
    bool OnSysChar(HWND hwnd, WPARAM wParam, LPARAM lParam, const MessageEntry& entry);
    bool OnSize(HWND hwnd, WPARAM wParam, LPARAM lParam, const MessageEntry& entry);
    bool OnActivateMessage(HWND hwnd, WPARAM wParam, LPARAM lParam, const MessageEntry& entry);
    bool OnClose(HWND hwnd, WPARAM wParam, LPARAM lParam, const MessageEntry& entry);
    void SendMouseEvent(PlatformEventType type, MouseButton button, int x, int y, bool inClientArea);

    int32_t mLastMouseX = -1;
    int32_t mLastMouseY = -1;
    bool mCursorShown = true;  // the state last given to ShowCursor
};

}  // namespace zv
