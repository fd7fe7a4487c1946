/*
 * Makes a black top-level window with plain Win32 calls and reads its pixels back from the screen.
 * The constructor registers the class, creates and shows the window and pumps once; the destructor
 * undoes this in reverse. Messages can be retrieved only on the thread that made the window, so
 * Pump has to be called there.
 */
#include "UserWindow.h"

#include <windows.h>

#include <stdexcept>

namespace capitest {

namespace {

constexpr const char* ClassName = "ZVTestApplicationWindow";

LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

struct UserWindow::Impl
{
    HWND window = nullptr;
};

UserWindow::UserWindow(int width, int height) : mImpl(std::make_unique<Impl>())
{
    WNDCLASSEXA windowClass = {};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = WindowProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = ClassName;
    RegisterClassExA(&windowClass);
    // CreateWindowExA takes the outer size, so the wanted client area is grown by border and
    // caption. The left and top edges turn negative, hence the differences below.
    RECT rect = {0, 0, width, height};
    AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, 0);
    mImpl->window = CreateWindowExA(0, ClassName, "Application window", WS_OVERLAPPEDWINDOW, 0, 0,
                                    rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
    if (mImpl->window == nullptr) {
        throw std::runtime_error("CreateWindowExA failed");
    }
    ShowWindow(mImpl->window, SW_SHOW);
    UpdateWindow(mImpl->window);
    Pump();
}

UserWindow::~UserWindow()
{
    DestroyWindow(mImpl->window);
    // A class can be unregistered only when no window of it is left.
    UnregisterClassA(ClassName, GetModuleHandleA(nullptr));
}

intptr_t UserWindow::GetHandle() const
{
    return reinterpret_cast<intptr_t>(mImpl->window);
}

void UserWindow::Pump()
{
    MSG message;
    // The filter takes this window's messages only; those of other windows stay queued.
    while (PeekMessageA(&message, mImpl->window, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
}

bool UserWindow::Grab(int x, int y, int* r, int* g, int* b)
{
    POINT point = {x, y};
    ClientToScreen(mImpl->window, &point);
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 1, 1);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, 1, 1, screen, point.x, point.y, SRCCOPY);
    const COLORREF colour = GetPixel(memory, 0, 0);
    // A bitmap cannot be deleted while a DC has it selected, so the previous one goes back first.
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    if (colour == CLR_INVALID) {
        return false;
    }
    *r = GetRValue(colour);
    *g = GetGValue(colour);
    *b = GetBValue(colour);
    return true;
}

}  // namespace capitest
