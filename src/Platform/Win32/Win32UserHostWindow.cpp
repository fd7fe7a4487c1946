/*
 * Lets a window that the application already owns serve as a platform window: the constructor
 * validates the handle, then reads title and client size from it once.
 */
#include "Win32/Win32UserHostWindow.h"

#include "Base/Exception.h"

namespace zv {

Win32UserHostWindow::Win32UserHostWindow(Win32WindowManager* windowManager, HWND windowHandle)
    : Win32PlatformWindow(windowManager), mWindowHandle(windowHandle)
{
    if (windowHandle == nullptr || !IsWindow(windowHandle)) {
        ZV_THROW(ArgumentException("The user window handle is no window."));
    }
    // GetWindowTextA cuts a longer title to 255 bytes plus the terminating zero.
    char title[256] = {};
    GetWindowTextA(windowHandle, title, static_cast<int>(sizeof(title)));
    mTitle = title;
    RECT client{};
    if (GetClientRect(windowHandle, &client)) {
        SetClientSize(Size(client.right - client.left, client.bottom - client.top));
    }
}

void Win32UserHostWindow::SetTitleText(const String& title)
{
    SetWindowTextA(mWindowHandle, title.c_str());
}

}  // namespace zv
