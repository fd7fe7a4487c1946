#pragma once

#include "Win32/Win32PlatformWindow.h"

namespace zv {

// Wraps a window of the application. The engine installs nothing on it,
// so its messages stay with the application and it produces no events;
// it is never destroyed here.
class Win32UserHostWindow : public Win32PlatformWindow
{
public:
    // A handle that is no window: zv::ArgumentException.
    Win32UserHostWindow(Win32WindowManager* windowManager, HWND windowHandle);

    void SetVisible(bool) override {}
    void SetTitleText(const String& title) override;
    const String& GetTitleText() const override { return mTitle; }
    void SetFullScreenEnabled(bool) override {}
    bool IsFullScreenEnabled() const override { return false; }
    HWND GetWindowHandle() const override { return mWindowHandle; }

private:
    HWND mWindowHandle;
    String mTitle;  // read when wrapped
};

}  // namespace zv
