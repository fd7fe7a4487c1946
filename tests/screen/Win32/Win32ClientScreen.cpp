#include "ClientScreen.h"

#include "Platform/PlatformSupport.h"

#include <windows.h>

namespace screentest {

namespace {

HWND WindowOf(zv::PlatformWindow* window)
{
    return static_cast<HWND>(zv::PlatformSupport::GetWindowHandle(window));
}

}  // namespace

bool CanGrabScreen()
{
    return true;
}

Rgb GrabClientPixel(zv::PlatformWindow* window, int x, int y)
{
    POINT point = {x, y};
    ::ClientToScreen(WindowOf(window), &point);
    // A copy of the screen's area, as a screenshot tool takes it.
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    HBITMAP bitmap = ::CreateCompatibleBitmap(screen, 1, 1);
    HGDIOBJ previous = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, 1, 1, screen, point.x, point.y, SRCCOPY);
    const COLORREF colour = ::GetPixel(memory, 0, 0);
    ::SelectObject(memory, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    if (colour == CLR_INVALID) {
        return Rgb{-1, -1, -1};
    }
    return Rgb{GetRValue(colour), GetGValue(colour), GetBValue(colour)};
}

void ResizeClientArea(zv::PlatformWindow* window, int width, int height)
{
    HWND handle = WindowOf(window);
    RECT rect = {0, 0, width, height};
    ::AdjustWindowRectEx(&rect, static_cast<DWORD>(::GetWindowLongW(handle, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongW(handle, GWL_EXSTYLE)));
    ::SetWindowPos(handle, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace screentest
