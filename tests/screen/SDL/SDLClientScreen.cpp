/*
 * Reads a window's pixels back from the X server through the display and window handles that SDL
 * exposes, and resizes windows through SDL. A single pixel is grabbed as an area of 1 by 1, so
 * both grabs share one failure result, the empty vector, which the pixel version turns into -1
 * channels. Raw pixels are split with the colour masks carried by the image itself.
 */
#include "ClientScreen.h"

#include "Platform/PlatformSupport.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>
#include <vector>

namespace screentest {

namespace {

SDL_Window* SDLWindowOf(zv::PlatformWindow* window)
{
    return static_cast<SDL_Window*>(zv::PlatformSupport::GetWindowHandle(window));
}

int Channel(unsigned long pixel, unsigned long mask)
{
    // A zero mask has no set bit, so the shift loop below would have nothing to stop at.
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    const unsigned long maximum = mask >> shift;
    // Scales the field to 0 to 255. Mask 0xF800 gives shift 11 and maximum 31, so 31 becomes 255
    // and 16 becomes 4080 / 31 = 131.
    return static_cast<int>(((pixel & mask) >> shift) * 255u / maximum);
}

}  // namespace

bool CanGrabScreen()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver != nullptr && std::strcmp(driver, "x11") == 0;
}

Rgb GrabClientPixel(zv::PlatformWindow* window, int x, int y)
{
    const std::vector<Rgb> pixels = GrabClientArea(window, x, y, 1, 1);
    return pixels.empty() ? Rgb{-1, -1, -1} : pixels[0];
}

std::vector<Rgb> GrabClientArea(zv::PlatformWindow* window, int x, int y, int width, int height)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(SDLWindowOf(window), &info) || info.subsystem != SDL_SYSWM_X11) {
        return {};
    }
    Display* display = info.info.x11.display;
    // Waits until the server has handled the requests already sent on this connection, so the
    // image includes their drawing.
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, x, y, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (image == nullptr) {
        return {};
    }
    std::vector<Rgb> pixels;
    pixels.reserve(static_cast<size_t>(width) * static_cast<size_t>(height));
    for (int row = 0; row < height; ++row) {
        for (int column = 0; column < width; ++column) {
            const unsigned long pixel = XGetPixel(image, column, row);
            pixels.push_back(Rgb{Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                                 Channel(pixel, image->blue_mask)});
        }
    }
    XDestroyImage(image);
    return pixels;
}

void ResizeClientArea(zv::PlatformWindow* window, int width, int height)
{
    SDL_SetWindowSize(SDLWindowOf(window), width, height);
}

}  // namespace screentest
