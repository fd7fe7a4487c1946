/*
 * Copies a window's client area through GDI into a 32-bit memory bitmap and returns the pixels as
 * a Grab, so a test can check what the window shows and not just what a back buffer holds.
 */
#include "WindowGrab.h"

#include "Platform/PlatformSupport.h"

#include <windows.h>

namespace dx9test {

Grab GrabWindow(zv::PlatformWindow* window)
{
    HWND handle = static_cast<HWND>(zv::PlatformSupport::GetWindowHandle(window));
    RECT client = {};
    GetClientRect(handle, &client);
    Grab grab;
    grab.width = client.right - client.left;
    grab.height = client.bottom - client.top;
    grab.pixels.assign(static_cast<size_t>(grab.width) * grab.height, 0);

    HDC screen = GetDC(handle);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = grab.width;
    // A negative height makes the DIB top-down, so row 0 is the top row, as Grab::At expects.
    info.bmiHeader.biHeight = -grab.height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, grab.width, grab.height, screen, 0, 0, SRCCOPY);
    // GDI may batch the blit; it has to finish before bits is read directly.
    GdiFlush();
    const uint32_t* source = static_cast<const uint32_t*>(bits);
    // Copied out before DeleteObject frees the memory behind bits.
    grab.pixels.assign(source, source + grab.pixels.size());
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(handle, screen);
    return grab;
}

}  // namespace dx9test
