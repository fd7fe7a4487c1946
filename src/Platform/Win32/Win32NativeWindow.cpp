/*
 * Creates, shows, resizes and destroys a top-level window of the engine's own. Initialize must
 * come before the other calls that use the handle, and it records the windowed style and client
 * size. SetFullScreenEnabled switches to a borderless window over the primary screen and later
 * rebuilds the windowed form from those two records.
 */
#include "Win32/Win32NativeWindow.h"

#include "Base/Assert.h"
#include "Base/Exception.h"
#include "Win32/Win32WindowManager.h"

namespace zv {

namespace {

constexpr DWORD FixedStyle = WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr DWORD ResizableStyle = FixedStyle | WS_THICKFRAME | WS_MAXIMIZEBOX;

}  // namespace

Win32NativeWindow::Win32NativeWindow(Win32WindowManager* windowManager) : Win32PlatformWindow(windowManager)
{
}

Win32NativeWindow::~Win32NativeWindow()
{
    // The handle is still null if Initialize was never called or the creation failed.
    if (mWindowHandle != nullptr) {
        // DestroyWindow sends messages before it returns; with the property gone, a lookup through
        // it no longer reaches this half-destroyed object.
        RemovePropA(mWindowHandle, Win32WindowManager::WindowPropertyName);
        DestroyWindow(mWindowHandle);
    }
}

void Win32NativeWindow::Initialize(Win32WindowManager* windowManager, const String& title, int width, int height,
                                   bool, bool resizable)
{
    ZV_ASSERT(windowManager != nullptr);
    SetClientSize(Size(width, height));
    mWindowedClientSize = Size(width, height);
    mTitle = title;

    const DWORD style = resizable ? ResizableStyle : FixedStyle;
    mWindowedStyle = style;
    // Without a class icon the caption shows none.
    const DWORD exStyle = windowManager->GetClassIcon() == nullptr ? WS_EX_DLGMODALFRAME : 0;

    // The default size given here is only provisional; the client size is set once the real frame
    // exists.
    mWindowHandle = CreateWindowExA(exStyle, windowManager->GetWindowClassName().c_str(), mTitle.c_str(), style,
                                    CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr,
                                    windowManager->GetInstanceHandle(), nullptr);
    if (mWindowHandle == nullptr) {
        ZV_THROW(Win32Exception(GetLastError()));
    }
    Win32WindowManager::SetWindowClientSize(mWindowHandle, Size(width, height));
    Win32WindowManager::AdjustLocationCentering(mWindowHandle);
    // Empties the update region, so nothing invalidated up to now leads to a paint message.
    ValidateRect(mWindowHandle, nullptr);
    if (!SetPropA(mWindowHandle, Win32WindowManager::WindowPropertyName, static_cast<HANDLE>(this))) {
        // The handle is already stored, so the destructor still destroys the window when the
        // caller releases the object after this failure.
        ZV_THROW(Win32Exception(GetLastError()));
    }
}

void Win32NativeWindow::SetVisible(bool visible)
{
    ShowWindow(mWindowHandle, visible ? SW_SHOW : SW_HIDE);
}

void Win32NativeWindow::SetTitleText(const String& title)
{
    SetWindowTextA(mWindowHandle, title.c_str());
}

void Win32NativeWindow::SetFullScreenEnabled(bool enabled)
{
    mFullScreen = enabled;
    if (enabled) {
        SetWindowLongA(mWindowHandle, GWL_STYLE, static_cast<LONG>(WS_POPUP));
        SetWindowLongA(mWindowHandle, GWL_EXSTYLE, 0);
        const int width = GetSystemMetrics(SM_CXSCREEN);
        const int height = GetSystemMetrics(SM_CYSCREEN);
        SetForegroundWindow(mWindowHandle);
        // Width and height are the screen's own, so both offsets come to 0: on a 1920 pixel wide
        // screen, (1920 - 1920) / 2.
        SetWindowPos(mWindowHandle, nullptr, (GetSystemMetrics(SM_CXSCREEN) - width) / 2,
                     (GetSystemMetrics(SM_CYSCREEN) - height) / 2, width, height, SWP_SHOWWINDOW);
    } else {
        SetWindowLongA(mWindowHandle, GWL_STYLE, static_cast<LONG>(mWindowedStyle));
        // The frame of the new style must exist before the client size is
        // measured, or the client area comes out smaller by the frame.
        SetWindowPos(mWindowHandle, nullptr, 0, 0, 0, 0, SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER);
        // Uses the size kept by Initialize, since the window's present size is that of the full
        // screen.
        Win32WindowManager::SetWindowClientSize(mWindowHandle, mWindowedClientSize);
        Win32WindowManager::AdjustLocationCentering(mWindowHandle);
    }
}

}  // namespace zv
