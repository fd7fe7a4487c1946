// The exported engine's window read back through the X server, for
// benchmarks that compare its picture with their peer's.
//
// X11's macros clash with SFML's and the engine's names, so a plain include
// only declares. One source file of the program defines the functions by
// including this header once more as its very last lines:
//   #define BENCH_ENGINE_WINDOW_DEFINITIONS
//   #include "EngineWindow.h"

#ifndef BENCH_ENGINE_WINDOW_H
#define BENCH_ENGINE_WINDOW_H

#include <cstdint>
#include <functional>
#include <vector>

struct SDL_Window;

namespace bench {

// The X window of the first shown SDL window of the process whose title is
// not `exceptTitle` (null takes any); 0 when there is none.
inline unsigned long ShownSdlWindow(const char* exceptTitle);

// The top-left width x height pixels of an X window as red, green and blue
// bytes, row by row, read on a connection of its own once the window is
// raised and the server has drawn what it was sent; empty when the window
// cannot be read.
inline std::vector<uint8_t> GrabWindow(unsigned long window, int width, int height);

// The X window of a shown SDL window of the process whose title begins with
// `title` (the engine adds its figures to its caption); 0 when there is none.
inline unsigned long ShownSdlWindowTitled(const char* title);

// The X window behind an SDL window; 0 when it is not an X window.
inline unsigned long SdlX11Window(SDL_Window* window);

// Puts an X window above the others, so that what a program draws into it
// all reaches the screen: an obscured window costs the server less.
inline void RaiseWindow(unsigned long window);

// What a window shows after `frames` ran: the window is raised and painted
// in a colour no program here clears to before, so a frame that never
// reached the window leaves that colour in the picture.
inline std::vector<uint8_t> PresentedPicture(unsigned long window, int width, int height,
                                             const std::function<void()>& frames);

// Both: what the engine's window shows.
inline std::vector<uint8_t> GrabEngineWindow(int width, int height, const char* exceptTitle = nullptr)
{
    const unsigned long window = ShownSdlWindow(exceptTitle);
    return window != 0 ? GrabWindow(window, width, height) : std::vector<uint8_t>();
}

}  // namespace bench

#endif  // BENCH_ENGINE_WINDOW_H

#if defined(BENCH_ENGINE_WINDOW_DEFINITIONS) && !defined(BENCH_ENGINE_WINDOW_DEFINED)
#define BENCH_ENGINE_WINDOW_DEFINED

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstring>
#include <thread>

namespace bench {

inline unsigned long SdlX11Window(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        return static_cast<unsigned long>(info.info.x11.window);
    }
    return 0;
}

inline unsigned long ShownSdlWindowTitled(const char* title)
{
    for (Uint32 id = 1; id < 64; ++id) {
        SDL_Window* candidate = SDL_GetWindowFromID(id);
        if (candidate != nullptr && (SDL_GetWindowFlags(candidate) & SDL_WINDOW_SHOWN) != 0 &&
            std::strncmp(SDL_GetWindowTitle(candidate), title, std::strlen(title)) == 0) {
            return SdlX11Window(candidate);
        }
    }
    return 0;
}

inline void RaiseWindow(unsigned long window)
{
    Display* display = window != 0 ? XOpenDisplay(nullptr) : nullptr;
    if (display != nullptr) {
        XRaiseWindow(display, static_cast<Window>(window));
        XSync(display, False);
        XCloseDisplay(display);
    }
}

inline unsigned long ShownSdlWindow(const char* exceptTitle)
{
    for (Uint32 id = 1; id < 64; ++id) {
        SDL_Window* candidate = SDL_GetWindowFromID(id);
        if (candidate == nullptr || (SDL_GetWindowFlags(candidate) & SDL_WINDOW_SHOWN) == 0 ||
            (exceptTitle != nullptr && std::strcmp(SDL_GetWindowTitle(candidate), exceptTitle) == 0)) {
            continue;
        }
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(candidate, &info) && info.subsystem == SDL_SYSWM_X11) {
            return static_cast<unsigned long>(info.info.x11.window);
        }
        return 0;
    }
    return 0;
}

inline std::vector<uint8_t> GrabWindow(unsigned long window, int width, int height)
{
    std::vector<uint8_t> rgb;
    // SDL's connection serves the engine's threads.
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return rgb;
    }
    XRaiseWindow(display, static_cast<Window>(window));
    XSync(display, False);
    XImage* image = XGetImage(display, static_cast<Window>(window), 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image != nullptr) {
        rgb.reserve(size_t(width) * size_t(height) * 3);
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                // A 24-bit screen: 0x00RRGGBB.
                const unsigned long pixel = XGetPixel(image, x, y);
                rgb.push_back(uint8_t(pixel >> 16));
                rgb.push_back(uint8_t(pixel >> 8));
                rgb.push_back(uint8_t(pixel));
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return rgb;
}

inline std::vector<uint8_t> PresentedPicture(unsigned long window, int width, int height,
                                             const std::function<void()>& frames)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || window == 0) {
        if (display != nullptr) {
            XCloseDisplay(display);
        }
        return std::vector<uint8_t>();
    }
    const Window x11Window = static_cast<Window>(window);
    XRaiseWindow(display, x11Window);
    GC gc = XCreateGC(display, x11Window, 0, nullptr);
    XSetForeground(display, gc, 0xFF00FFul);
    XFillRectangle(display, x11Window, gc, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height));
    XFreeGC(display, gc);
    XSync(display, False);
    XCloseDisplay(display);
    frames();
    // The frames went to the server on their program's own connection.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return GrabWindow(window, width, height);
}

}  // namespace bench

#endif  // BENCH_ENGINE_WINDOW_DEFINITIONS
