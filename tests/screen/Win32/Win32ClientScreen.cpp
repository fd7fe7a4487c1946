/*
 * Copies pixels from the screen's device context into a memory bitmap and reads the colours there,
 * so the result is what the desktop shows at that place, including another window lying on top.
 * Client coordinates are first mapped to screen coordinates. A single pixel goes through a small
 * compatible bitmap, an area through a 32-bit section whose memory can be read directly.
 */
#include "ClientScreen.h"

#include "Platform/PlatformSupport.h"

#include <windows.h>

#include <vector>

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
    // The old object is kept because a bitmap must be selected out of its context before it can be
    // deleted.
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

std::vector<Rgb> GrabClientArea(zv::PlatformWindow* window, int x, int y, int width, int height)
{
    // Also keeps the negated height and the size_t casts below meaningful.
    if (width < 1 || height < 1) {
        return {};
    }
    POINT point = {x, y};
    ::ClientToScreen(WindowOf(window), &point);
    // A copy of the screen's area, as a screenshot tool takes it, into
    // 32-bit rows from the top.
    BITMAPINFO format = {};
    format.bmiHeader.biSize = sizeof(format.bmiHeader);
    format.bmiHeader.biWidth = width;
    // A negative height asks for rows from the top; a positive one would store the bottom row
    // first.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    HDC screen = ::GetDC(nullptr);
    HDC memory = ::CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(memory, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<Rgb> pixels;
    if (bitmap != nullptr && bits != nullptr) {
        HGDIOBJ previous = ::SelectObject(memory, bitmap);
        if (::BitBlt(memory, 0, 0, width, height, screen, point.x, point.y, SRCCOPY)) {
            ::GdiFlush();
            const auto* bgrx = static_cast<const unsigned char*>(bits);
            const size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
            pixels.reserve(count);
            for (size_t i = 0; i < count; ++i) {
                // Each pixel is four bytes: blue, green, red and an unused one. Rows of four-byte
                // pixels need no padding, so one running index covers the area.
                pixels.push_back(Rgb{bgrx[i * 4 + 2], bgrx[i * 4 + 1], bgrx[i * 4]});
            }
        }
        ::SelectObject(memory, previous);
        ::DeleteObject(bitmap);
    }
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    return pixels;
}

void ResizeClientArea(zv::PlatformWindow* window, int width, int height)
{
    HWND handle = WindowOf(window);
    // SetWindowPos takes the outer size, so the client rectangle is grown by the frame. If the
    // frame adds 8 left, right and below and 31 above, 100 by 50 becomes 116 by 89.
    RECT rect = {0, 0, width, height};
    ::AdjustWindowRectEx(&rect, static_cast<DWORD>(::GetWindowLongW(handle, GWL_STYLE)), FALSE,
                         static_cast<DWORD>(::GetWindowLongW(handle, GWL_EXSTYLE)));
    ::SetWindowPos(handle, nullptr, 0, 0, rect.right - rect.left, rect.bottom - rect.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace screentest
