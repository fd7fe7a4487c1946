#include "GLTestSupport.h"

#include "Device/OpenGL/SDL/SDLGLContext.h"
#include "Platform/PlatformSupport.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <cstring>

namespace gltest {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// llvmpipe registers the frames of the code it compiles with the unwinder,
// and ASan's slow unwinder (the window programs' default) then deadlocks in
// it. softpipe compiles nothing. Set before Mesa is loaded.
struct SoftwareRasterizerChoice
{
    SoftwareRasterizerChoice() { setenv("GALLIUM_DRIVER", "softpipe", 0); }
} const softwareRasterizerChoice;
#endif

SDL_Window* SDLWindowOf(zv::PlatformWindow* window)
{
    return static_cast<SDL_Window*>(zv::PlatformSupport::GetWindowHandle(window));
}

int Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    const unsigned long maximum = mask >> shift;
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
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(SDLWindowOf(window), &info) || info.subsystem != SDL_SYSWM_X11) {
        return Rgb{-1, -1, -1};
    }
    Display* display = info.info.x11.display;
    XSync(display, False);
    XImage* image = XGetImage(display, info.info.x11.window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return Rgb{-1, -1, -1};
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    const Rgb rgb{Channel(pixel, image->red_mask), Channel(pixel, image->green_mask),
                  Channel(pixel, image->blue_mask)};
    XDestroyImage(image);
    return rgb;
}

void ResizeClientArea(zv::PlatformWindow* window, int width, int height)
{
    SDL_SetWindowSize(SDLWindowOf(window), width, height);
}

void* GetCurrentNativeContext()
{
    return SDL_GL_GetCurrentContext();
}

void* GetNativeContext(zv::Driver::GLContext* context)
{
    return static_cast<zv::Driver::SDLGLContext*>(context)->GetSDLContext();
}

}  // namespace gltest
