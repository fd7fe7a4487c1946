/*
 * Registers one window class, creates windows of that class or wraps an application's window, and
 * pumps messages for the thread. DoEvents dispatches a message, the system calls StaticWndProc,
 * and that finds the window object through a window property and hands it the message. An
 * exception raised on the way is held in the callback guard and thrown again by DoEvents after the
 * dispatch. The class has to be registered before the first window is created and must outlive the
 * last.
 */
#include "Win32/Win32WindowManager.h"

#include "Base/Exception.h"
#include "Win32/Win32NativeWindow.h"
#include "Win32/Win32UserHostWindow.h"

namespace zv {

Win32WindowManager::Win32WindowManager(int iconResourceId)
    : mInstance(GetModuleHandleA(nullptr)), mClassName("_Pelvex_")
{
    if (iconResourceId != 0) {
        mIcon = LoadIconA(mInstance, MAKEINTRESOURCEA(iconResourceId));
    }
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.style = 0;  // no double-click messages
    windowClass.lpfnWndProc = StaticWndProc;
    windowClass.hInstance = mInstance;
    windowClass.hIcon = mIcon;
    windowClass.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
    // A system colour is passed as its index plus one, so that index 0 is not taken for a null
    // brush.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    windowClass.lpszClassName = mClassName.c_str();
    if (RegisterClassExA(&windowClass) == 0) {
        ZV_THROW(Win32Exception(GetLastError()));
    }
}

Win32WindowManager::~Win32WindowManager()
{
    // The window goes first: UnregisterClassA fails while a window of the class still exists.
    mMainWindow = nullptr;
    UnregisterClassA(mClassName.c_str(), mInstance);
}

void Win32WindowManager::CreateMainWindow(const WindowCreationSettings& settings)
{
    RefPtr<Win32PlatformWindow> window = CreatePlatformWindow(settings);
    mMainWindow = window;
}

PlatformWindow* Win32WindowManager::CreateSubWindow(const WindowCreationSettings& settings)
{
    RefPtr<Win32PlatformWindow> window = CreatePlatformWindow(settings);
    // The extra reference belongs to the caller, who must release it; the local one ends with this
    // method.
    window->AddRef();
    return window.Get();
}

RefPtr<Win32PlatformWindow> Win32WindowManager::CreatePlatformWindow(const WindowCreationSettings& settings)
{
    CheckCreationSettings(settings);
    if (settings.userWindow != nullptr) {
        return RefPtr<Win32PlatformWindow>(
            new Win32UserHostWindow(this, static_cast<HWND>(settings.userWindow)), false);
    }
    // A failure releases the half-built window, whose destructor destroys a
    // created handle.
    RefPtr<Win32NativeWindow> window(new Win32NativeWindow(this), false);
    window->Initialize(this, settings.title, settings.clientSize.width, settings.clientSize.height,
                       settings.fullscreen, settings.resizable);
    window->SetVisible(true);
    return window;
}

void Win32WindowManager::DoEvents()
{
    MSG message{};
    // Peeking first keeps GetMessageA from blocking on an empty queue.
    while (PeekMessageA(&message, nullptr, 0, 0, PM_NOREMOVE)) {
        const BOOL result = GetMessageA(&message, nullptr, 0, 0);
        if (result == 0) {
            // GetMessageA returns 0 for WM_QUIT, which only records the request here; the loop
            // still empties the queue.
            SetEndRequested(true);
        } else if (result > 0) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
        // A rethrown failure leaves the loop, so messages still queued wait for the next call.
        mCallbackGuard.RethrowIfAny();
    }
}

void Win32WindowManager::Finalize()
{
    mMainWindow = nullptr;
}

void Win32WindowManager::SetWindowClientSize(HWND hwnd, const Size& size)
{
    RECT windowRect{};
    RECT clientRect{};
    if (!GetWindowRect(hwnd, &windowRect) || !GetClientRect(hwnd, &clientRect)) {
        ZV_THROW(Win32Exception(GetLastError()));
    }
    // The frame's extent is outer minus client size and is kept. With an outer width of 816, a
    // client width of 800 and a wanted 1024, the result is 816 + 1024 - 800 = 1040.
    const int width = (windowRect.right - windowRect.left) + size.width - (clientRect.right - clientRect.left);
    const int height = (windowRect.bottom - windowRect.top) + size.height - (clientRect.bottom - clientRect.top);
    if (!SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE)) {
        ZV_THROW(Win32Exception(GetLastError()));
    }
}

void Win32WindowManager::AdjustLocationCentering(HWND hwnd)
{
    RECT windowRect{};
    GetWindowRect(hwnd, &windowRect);
    const int x = (GetSystemMetrics(SM_CXSCREEN) - (windowRect.right - windowRect.left)) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - (windowRect.bottom - windowRect.top)) / 2;
    SetWindowPos(hwnd, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
}

LRESULT CALLBACK Win32WindowManager::StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Messages that arrive while the property is not set find no object and get default handling.
    auto* window = static_cast<Win32PlatformWindow*>(GetPropA(hwnd, WindowPropertyName));
    if (window == nullptr) {
        return DefWindowProcA(hwnd, message, wParam, lParam);
    }
    bool handled = false;
    LRESULT result = 0;
    // No exception may unwind through the system's frames: the first one is
    // kept and raised once DispatchMessageA has returned. A failed message
    // is not passed on (a failed close must not destroy the window).
    CallbackGuard& guard = static_cast<Win32WindowManager*>(window->GetWindowManager())->GetCallbackGuard();
    if (!guard.Run([&] { result = window->WndProc(hwnd, message, wParam, lParam, &handled); })) {
        handled = true;
        result = 0;
    }
    if (!handled) {
        result = DefWindowProcA(hwnd, message, wParam, lParam);
    }
    return result;
}

}  // namespace zv
