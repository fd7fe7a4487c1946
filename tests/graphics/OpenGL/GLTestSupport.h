#pragma once

#include "Platform/PlatformWindow.h"

namespace zv::Driver {
class GLContext;
}

// What the OpenGL tests do through the window system itself, one
// implementation per system.
namespace gltest {

struct Rgb
{
    int r;
    int g;
    int b;
};

// False where the window system shows nothing (SDL's offscreen driver).
bool CanGrabScreen();
// The colour the screen shows at a client pixel of the window (top-left
// origin).
Rgb GrabClientPixel(zv::PlatformWindow* window, int x, int y);
// Resizes the client area through the window system, as a user would.
void ResizeClientArea(zv::PlatformWindow* window, int width, int height);
// The native context current on the calling thread, and the native form
// of an engine context, for comparing the two.
void* GetCurrentNativeContext();
void* GetNativeContext(zv::Driver::GLContext* context);

}  // namespace gltest
