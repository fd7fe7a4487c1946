/*
 * These helpers reach engine windows through SDL and make application windows with plain Xlib. An
 * application window travels as its X window id cast to a void pointer and lives on one shared
 * connection, which CreateUserWindow opens on demand and DestroyUserWindow closes.
 * IsUserWindowAlive uses that connection too, so it belongs between those two calls.
 */
#include "PlatformTestSupport.h"

#include "Platform/PlatformSupport.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>

#include <cstdint>

namespace platformtest {

namespace {

SDL_Window* HandleOf(zv::PlatformWindow* window)
{
    return static_cast<SDL_Window*>(zv::PlatformSupport::GetWindowHandle(window));
}

// The application's own connection to the X server, as a host program
// would have one.
Display* gHostDisplay = nullptr;

}  // namespace

ScreenRect GetClientArea(zv::PlatformWindow* window)
{
    ScreenRect area{};
    SDL_GetWindowPosition(HandleOf(window), &area.x, &area.y);
    SDL_GetWindowSize(HandleOf(window), &area.width, &area.height);
    return area;
}

zv::Size GetScreenSize()
{
    SDL_Rect bounds{};
    SDL_GetDisplayBounds(0, &bounds);
    return zv::Size(bounds.w, bounds.h);
}

std::string GetCaption(zv::PlatformWindow* window)
{
    return SDL_GetWindowTitle(HandleOf(window));
}

void PostCloseRequest(zv::PlatformWindow* window)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    // The id tells whoever takes the event from the queue which window was asked to close.
    e.window.windowID = SDL_GetWindowID(HandleOf(window));
    SDL_PushEvent(&e);
}

void PostQuit()
{
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
}

void* CreateUserWindow(const char* title)
{
    if (gHostDisplay == nullptr) {
        gHostDisplay = XOpenDisplay(nullptr);
    }
    const Window window = XCreateSimpleWindow(gHostDisplay, DefaultRootWindow(gHostDisplay), 0, 0, 320, 240, 0, 0, 0);
    XStoreName(gHostDisplay, window, title);
    // Xlib buffers requests. Without this round trip SDL, on a connection of its own, could be
    // given an id the server does not know yet.
    XSync(gHostDisplay, False);
    return reinterpret_cast<void*>(static_cast<uintptr_t>(window));
}

void DestroyUserWindow(void* userWindow)
{
    XDestroyWindow(gHostDisplay, static_cast<Window>(reinterpret_cast<uintptr_t>(userWindow)));
    // Closing the connection also ends other windows made on it, so the tests can use one
    // application window at a time.
    XCloseDisplay(gHostDisplay);
    gHostDisplay = nullptr;
}

bool IsUserWindowAlive(void* userWindow)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(gHostDisplay, static_cast<Window>(reinterpret_cast<uintptr_t>(userWindow)),
                                &attributes) != 0;
}

void* UserWindowOfHandle(void* nativeHandle)
{
    SDL_SysWMinfo info;
    // SDL reads the version to learn which layout of the structure the caller has, so it must be
    // set before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(static_cast<SDL_Window*>(nativeHandle), &info) || info.subsystem != SDL_SYSWM_X11) {
        return nullptr;
    }
    return reinterpret_cast<void*>(static_cast<uintptr_t>(info.info.x11.window));
}

}  // namespace platformtest
