/*
 * Captures a client rectangle of the engine's window as tightly packed RGB bytes. EnumWindows
 * hands the top-level windows to a callback, which stores the first match through its LPARAM. The
 * rectangle's origin is then converted to screen coordinates, the screen is blitted into a memory
 * bitmap, and GetDIBits reads that bitmap out as 32-bit pixels to be reordered. The caller
 * supplies rgb with room for width * height * 3 bytes.
 */
#include "../WindowGrab.h"

#include <windows.h>

#include <stdlib.h>

/* The engine's window of this process: other programs of the same Wine
 * server may show theirs. */
static BOOL CALLBACK FindOwnWindow(HWND window, LPARAM found)
{
    DWORD process = 0;
    char name[16];
    GetWindowThreadProcessId(window, &process);
    /* GetClassNameA cuts a name to the 15 characters that fit before the terminator, so a longer
       class name cannot compare equal by truncation. */
    if (process == GetCurrentProcessId() && GetClassNameA(window, name, (int)sizeof(name)) > 0 &&
        lstrcmpA(name, "_Pelvex_") == 0 && IsWindowVisible(window)) {
        *(HWND*)found = window;
        /* FALSE ends the enumeration, so the first match is kept. */
        return FALSE;
    }
    return TRUE;
}

/* A copy of the screen's area, as a screenshot tool takes it: Wine composes
 * the window's OpenGL output there too. */
int GrabMainWindow(int x, int y, int width, int height, unsigned char* rgb)
{
    HWND window = NULL;
    POINT origin;
    HDC screen, memory;
    HBITMAP bitmap;
    HGDIOBJ previous;
    BITMAPINFO info;
    unsigned char* pixels;
    int ok = 0, row, column;
    EnumWindows(FindOwnWindow, (LPARAM)&window);
    if (window == NULL) {
        return 0;
    }
    origin.x = x;
    origin.y = y;
    ClientToScreen(window, &origin);
    pixels = (unsigned char*)malloc((size_t)width * (size_t)height * 4);
    if (pixels == NULL) {
        return 0;
    }
    screen = GetDC(NULL);
    memory = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, width, height);
    previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    /* GetDIBits requires that the bitmap is not selected into a device context, so the old one
       goes back first. */
    SelectObject(memory, previous);
    ZeroMemory(&info, sizeof(info));
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; /* rows top-down */
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (GetDIBits(memory, bitmap, 0, (UINT)height, pixels, &info, DIB_RGB_COLORS) == height) {
        for (row = 0; row < height; ++row) {
            for (column = 0; column < width; ++column) {
                /* 32-bit rows need no padding: with width 3, row 1 and column 2 give pixel 5, read
                   at byte 20 and written at byte 15. Windows stores blue first, hence the swap. */
                const unsigned char* in = pixels + ((size_t)row * (size_t)width + (size_t)column) * 4;
                unsigned char* out = rgb + ((size_t)row * (size_t)width + (size_t)column) * 3;
                out[0] = in[2];
                out[1] = in[1];
                out[2] = in[0];
            }
        }
        ok = 1;
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(NULL, screen);
    free(pixels);
    return ok;
}
