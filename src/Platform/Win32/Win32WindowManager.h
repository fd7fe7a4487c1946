#pragma once

#include "Base/CallbackGuard.h"
#include "Base/RefPtr.h"
#include "Platform/WindowManagerBase.h"
#include "Text/GenericString.h"
#include "Win32/Win32PlatformWindow.h"

#include <windows.h>

namespace zv {

// The Win32 window layer: the window class "_Pelvex_", the native and user
// host windows, the class's window procedure and the message pump of the
// creating thread. Only one can live at a time, since the class can be
// registered only once.
class Win32WindowManager : public WindowManagerBase
{
public:
    static constexpr const char* WindowPropertyName = "_ZVWinProp_";

    // Registers the window class with the icon resource, 0 for none;
    // failure (also a class already registered): zv::Win32Exception.
    explicit Win32WindowManager(int iconResourceId);
    ~Win32WindowManager() override;

    void CreateMainWindow(const WindowCreationSettings& settings) override;
    PlatformWindow* GetMainWindow() const override { return mMainWindow.Get(); }
    PlatformWindow* CreateSubWindow(const WindowCreationSettings& settings) override;
    void DoEvents() override;
    void Finalize() override;

    // Resizes the window so that its client area gets `size`.
    static void SetWindowClientSize(HWND hwnd, const Size& size);
    // Centres the window on the primary screen.
    static void AdjustLocationCentering(HWND hwnd);
    static LRESULT CALLBACK StaticWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HINSTANCE GetInstanceHandle() const { return mInstance; }
    HICON GetClassIcon() const { return mIcon; }
    const String& GetWindowClassName() const { return mClassName; }
    // Failures of listeners run inside the window procedure, kept until the
    // message pump's dispatch has returned. Used on the window's thread only.
    CallbackGuard& GetCallbackGuard() { return mCallbackGuard; }

private:
    RefPtr<Win32PlatformWindow> CreatePlatformWindow(const WindowCreationSettings& settings);

    // In window-thread mode written by that thread before it signals the
    // creation, and read by the caller only after the signal.
    RefPtr<Win32PlatformWindow> mMainWindow;
    HINSTANCE mInstance = nullptr;
    HICON mIcon = nullptr;
    String mClassName;
    CallbackGuard mCallbackGuard;
};

}  // namespace zv
