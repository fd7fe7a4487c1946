#pragma once

#include "SDL/SDLPlatformWindow.h"

namespace zv {

// A window the engine creates itself through SDL; destroyed with its last
// reference. It is made for OpenGL, whose device draws into it.
class SDLNativeWindow : public SDLPlatformWindow
{
public:
    explicit SDLNativeWindow(SDLWindowManager* windowManager);
    ~SDLNativeWindow() override;

    // Creates the hidden window with the given client size, centred on its
    // display. `fullscreen` is carried only. Failure:
    // zv::InvalidOperationException with SDL's text.
    void Initialize(SDLWindowManager* windowManager, const String& title, int width, int height, bool fullscreen,
                    bool resizable);

    void SetVisible(bool visible) override;
    void SetTitleText(const String& title) override;
    const String& GetTitleText() const override { return mTitle; }
    void SetFullScreenEnabled(bool enabled) override;
    bool IsFullScreenEnabled() const override { return mFullScreen; }
    SDL_Window* GetSDLWindow() const override { return mWindow; }

private:
    String mTitle;
    Size mWindowedClientSize;
    SDL_Window* mWindow = nullptr;
    bool mFullScreen = false;
};

}  // namespace zv
