/*
 * Puts a Z key-down into SDL's own event queue, addressed by window ID, so it arrives only when
 * that queue is polled.
 */
#include "NativeKeyEvents.h"

#include "Platform/PlatformSupport.h"

#include <SDL.h>

namespace inputtest {

void PostKeyDownZ(zv::PlatformWindow* window)
{
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(zv::PlatformSupport::GetWindowHandle(window)));
    e.key.state = SDL_PRESSED;
    e.key.keysym.scancode = SDL_SCANCODE_Z;
    e.key.keysym.sym = SDLK_z;
    SDL_PushEvent(&e);
}

}  // namespace inputtest
