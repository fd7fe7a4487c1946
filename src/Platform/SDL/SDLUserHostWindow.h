#pragma once

#include "SDL/SDLPlatformWindow.h"

namespace zv {

// Wraps an X11 window of the application. Its events are not the engine's:
// they are dropped, as the Win32 layer never sees such a window's
// messages. The application's window is never destroyed here.
class SDLUserHostWindow : public SDLPlatformWindow
{
public:
    // An id that is no window: zv::ArgumentException; SDL's failure:
    // zv::InvalidOperationException.
    SDLUserHostWindow(SDLWindowManager* windowManager, void* userWindow);
    ~SDLUserHostWindow() override;

    void SetVisible(bool) override {}
    void SetTitleText(const String& title) override;
    const String& GetTitleText() const override { return mTitle; }
    void SetFullScreenEnabled(bool) override {}
    bool IsFullScreenEnabled() const override { return false; }
    SDL_Window* GetSDLWindow() const override { return mWindow; }

private:
    // SDL's window over the caller's, made for OpenGL where SDL can.
    static SDL_Window* AdoptWindow(void* userWindow);

    SDL_Window* mWindow = nullptr;
    String mTitle;  // read when wrapped
};

}  // namespace zv
