#include "SDL/SDLUserHostWindow.h"

#include "Base/Exception.h"
#include "SDL/SDLText.h"
#include "SDL/X11WindowCheck.h"

#include <cstdint>
#include <cstring>

namespace zv {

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
    mWindow = SDL_CreateWindowFrom(userWindow);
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
