/*
 * Reads a window's caption and fakes an F3 press through the SDL window behind the platform
 * window. The key is only queued, so nothing reacts until SDL's events are next polled.
 */
#include "EngineWindowInput.h"

#include "Platform/PlatformSupport.h"

#include <SDL.h>

namespace enginetest {

namespace {

SDL_Window* SDLWindowOf(zv::PlatformWindow* window)
{
    return static_cast<SDL_Window*>(zv::PlatformSupport::GetWindowHandle(window));
}

}  // namespace

std::string GetWindowCaption(zv::PlatformWindow* window)
{
    return SDL_GetWindowTitle(SDLWindowOf(window));
}

void PostKeyDownF3(zv::PlatformWindow* window, bool withShift)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(SDLWindowOf(window));
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_F3;
    e.key.keysym.sym = SDLK_F3;
    e.key.keysym.mod = withShift ? KMOD_LSHIFT : KMOD_NONE;
    SDL_PushEvent(&e);
}

}  // namespace enginetest
