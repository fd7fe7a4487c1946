/*
 * Creates and owns an SDL window. Initialize has to succeed before the other operations, which act
 * on the window it makes. It also stores a pointer to this object in the SDL window, which the
 * destructor removes before destroying it. Full screen is a change of border, size and position,
 * not an SDL display mode.
 */
#include "SDL/SDLNativeWindow.h"

#include "Base/Assert.h"
#include "Base/Exception.h"
#include "SDL/SDLText.h"

namespace zv {

SDLNativeWindow::SDLNativeWindow(SDLWindowManager* windowManager) : SDLPlatformWindow(windowManager)
{
}

SDLNativeWindow::~SDLNativeWindow()
{
    // The window is null if Initialize never ran or SDL refused to create it. The stored pointer
    // is cleared first, so that it cannot lead to a dying object.
    if (mWindow != nullptr) {
        SDL_SetWindowData(mWindow, WindowPropertyName, nullptr);
        SDL_DestroyWindow(mWindow);
    }
}

void SDLNativeWindow::Initialize(SDLWindowManager* windowManager, const String& title, int width, int height, bool,
                                 bool resizable)
{
    ZV_ASSERT(windowManager != nullptr);
    SetClientSize(Size(width, height));
    mWindowedClientSize = Size(width, height);
    mTitle = title;

    // Hidden at first; PlatformManager shows its main window once creation has succeeded.
    const Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL | (resizable ? SDL_WINDOW_RESIZABLE : 0);
    mWindow = SDL_CreateWindow(detail::SDLText::ToUTF8(title).c_str(), SDL_WINDOWPOS_CENTERED,
                               SDL_WINDOWPOS_CENTERED, width, height, flags);
    if (mWindow == nullptr) {
        ZV_THROW(InvalidOperationException("%s", SDL_GetError()));
    }
    // SDL keeps this as a void pointer, which must be cast back to the type it was stored as,
    // hence the explicit cast to the base class.
    SDL_SetWindowData(mWindow, WindowPropertyName, static_cast<SDLPlatformWindow*>(this));
}

void SDLNativeWindow::SetVisible(bool visible)
{
    (visible ? SDL_ShowWindow : SDL_HideWindow)(mWindow);
}

void SDLNativeWindow::SetTitleText(const String& title)
{
    SDL_SetWindowTitle(mWindow, detail::SDLText::ToUTF8(title).c_str());
}

// As the Win32 window does it: a borderless window over the whole display
// and back to the creation client size, centred. This needs no help from a
// window manager.
void SDLNativeWindow::SetFullScreenEnabled(bool enabled)
{
    mFullScreen = enabled;
    if (enabled) {
        SDL_Rect bounds{0, 0, 0, 0};
        // SDL returns a negative index when it cannot tell the display; display 0 is used then.
        const int display = SDL_GetWindowDisplayIndex(mWindow);
        if (SDL_GetDisplayBounds(display < 0 ? 0 : display, &bounds) != 0) {
            ZV_THROW(InvalidOperationException("%s", SDL_GetError()));
        }
        SDL_SetWindowBordered(mWindow, SDL_FALSE);
        SDL_SetWindowSize(mWindow, bounds.w, bounds.h);
        // The display's own origin matters with several displays: one to the right of a 1920 pixel
        // wide primary display starts at x = 1920.
        SDL_SetWindowPosition(mWindow, bounds.x, bounds.y);
        SDL_ShowWindow(mWindow);
        SDL_RaiseWindow(mWindow);
    } else {
        SDL_SetWindowBordered(mWindow, SDL_TRUE);
        SDL_SetWindowSize(mWindow, mWindowedClientSize.width, mWindowedClientSize.height);
        SDL_SetWindowPosition(mWindow, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
    }
}

}  // namespace zv
