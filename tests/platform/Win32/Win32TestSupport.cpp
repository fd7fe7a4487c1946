/*
 * These helpers call Win32 directly, with engine and application windows alike passed around as
 * window handles. Nothing is kept between calls, so the handle is all that the functions for
 * application windows need.
 */
#include "PlatformTestSupport.h"

#include "Platform/PlatformSupport.h"

#include <windows.h>

namespace platformtest {

namespace {

HWND HandleOf(zv::PlatformWindow* window)
{
    return static_cast<HWND>(zv::PlatformSupport::GetWindowHandle(window));
}

}  // namespace

ScreenRect GetClientArea(zv::PlatformWindow* window)
{
    RECT client{};
    GetClientRect(HandleOf(window), &client);
    // A client rectangle starts at 0,0 in its own coordinates, so the screen position comes from
    // converting that corner.
    POINT origin{0, 0};
    ClientToScreen(HandleOf(window), &origin);
    return {origin.x, origin.y, client.right - client.left, client.bottom - client.top};
}

zv::Size GetScreenSize()
{
    return zv::Size(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
}

std::string GetCaption(zv::PlatformWindow* window)
{
    // Room for 255 characters and the terminator; a longer caption is cut, and a failed read
    // leaves an empty string.
    char text[256] = {};
    GetWindowTextA(HandleOf(window), text, static_cast<int>(sizeof(text)));
    return text;
}

void PostCloseRequest(zv::PlatformWindow* window)
{
    // Posted and not sent, so the window sees it when messages are next pumped, after this call
    // has returned.
    PostMessageA(HandleOf(window), WM_CLOSE, 0, 0);
}

void PostQuit()
{
    PostQuitMessage(0);
}

void* CreateUserWindow(const char* title)
{
    return CreateWindowExA(0, "STATIC", title, WS_OVERLAPPEDWINDOW, 0, 0, 320, 240, nullptr, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

void DestroyUserWindow(void* userWindow)
{
    DestroyWindow(static_cast<HWND>(userWindow));
}

bool IsUserWindowAlive(void* userWindow)
{
    return IsWindow(static_cast<HWND>(userWindow)) != FALSE;
}

void* UserWindowOfHandle(void* nativeHandle)
{
    return nativeHandle;
}

}  // namespace platformtest
