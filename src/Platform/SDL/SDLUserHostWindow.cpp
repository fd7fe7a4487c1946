#include "SDL/SDLUserHostWindow.h"

#include "Base/Exception.h"
#include "SDL/SDLText.h"
#include "SDL/X11WindowCheck.h"

#include <cstdint>
#include <cstring>

namespace zv {

// The engine draws into the caller's window as into its own, so SDL takes
// it as an OpenGL window. Where SDL cannot load OpenGL the window is still
// adopted, for what needs no drawing (audio, window messages).
SDL_Window* SDLUserHostWindow::AdoptWindow(void* userWindow)
{
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    SDL_Window* window = SDL_CreateWindowFrom(userWindow);
    SDL_ResetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL);
    if (window == nullptr) {
        window = SDL_CreateWindowFrom(userWindow);
    }
    return window;
}

SDLUserHostWindow::SDLUserHostWindow(SDLWindowManager* windowManager, void* userWindow)
    : SDLPlatformWindow(windowManager)
{
    // Xlib ends the process on a bad window id, so the id is checked first.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (userWindow == nullptr ||
        (driver != nullptr && std::strcmp(driver, "x11") == 0 &&
         !detail::X11WindowCheck::IsWindow(reinterpret_cast<uintptr_t>(userWindow)))) {
        ZV_THROW(ArgumentException("The user window handle is no window."));
    }
    mWindow = AdoptWindow(userWindow);
    if (mWindow == nullptr) {
        ZV_THROW(InvalidOperationException("%s", SDL_GetError()));
    }
    mTitle = detail::SDLText::FromUTF8(SDL_GetWindowTitle(mWindow));
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(mWindow, &width, &height);
    SetClientSize(Size(width, height));
}

SDLUserHostWindow::~SDLUserHostWindow()
{
    // SDL destroys only the windows it created itself.
    SDL_DestroyWindow(mWindow);
}

void SDLUserHostWindow::SetTitleText(const String& title)
{
    SDL_SetWindowTitle(mWindow, detail::SDLText::ToUTF8(title).c_str());
}

}  // namespace zv
