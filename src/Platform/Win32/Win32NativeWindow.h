#pragma once

#include "Win32/Win32PlatformWindow.h"

namespace zv {

// A window the engine creates itself; destroyed with its last reference.
class Win32NativeWindow : public Win32PlatformWindow
{
public:
    explicit Win32NativeWindow(Win32WindowManager* windowManager);
    ~Win32NativeWindow() override;

    // Creates the hidden window with exactly the given client size, centred
    // on the primary screen. `fullscreen` is carried only.
    void Initialize(Win32WindowManager* windowManager, const String& title, int width, int height, bool fullscreen,
                    bool resizable);

    void SetVisible(bool visible) override;
    void SetTitleText(const String& title) override;
    const String& GetTitleText() const override { return mTitle; }
    void SetFullScreenEnabled(bool enabled) override;
    bool IsFullScreenEnabled() const override { return mFullScreen; }
    HWND GetWindowHandle() const override { return mWindowHandle; }

private:
    String mTitle;
    Size mWindowedClientSize;
    HWND mWindowHandle = nullptr;
    DWORD mWindowedStyle = 0;
    bool mFullScreen = false;
};

}  // namespace zv
