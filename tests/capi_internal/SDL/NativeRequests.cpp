/*
 * Reaches windows through SDL's own event queue: the two Post functions only queue an event, so
 * nothing happens until the program next polls, while WindowExists answers at once.
 */
#include "NativeRequests.h"

#include <SDL.h>

namespace capitest {

void PostCloseRequest(void* nativeHandle)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(static_cast<SDL_Window*>(nativeHandle));
    SDL_PushEvent(&e);
}

void PostQuit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

bool WindowExists(void* nativeHandle)
{
    SDL_Window* window = static_cast<SDL_Window*>(nativeHandle);
    // The window's ID must lead back to the same pointer, and a hidden window counts as absent.
    return SDL_GetWindowFromID(SDL_GetWindowID(window)) == window &&
           (SDL_GetWindowFlags(window) & SDL_WINDOW_SHOWN) != 0;
}

}  // namespace capitest
