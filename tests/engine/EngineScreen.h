#pragma once

#include "Platform/PlatformWindow.h"

// What the engine's frame tests see of the screen, through the window
// system itself; one implementation per system.
namespace enginetest {

struct Rgb
{
    int r;
    int g;
    int b;
};

// False where the window system shows nothing.
bool CanGrabScreen();
// The colour the screen shows at a client pixel of the window (top-left
// origin); -1 in every channel when it cannot be read.
Rgb GrabClientPixel(zv::PlatformWindow* window, int x, int y);
// Resizes the client area through the window system, as a user would.
void ResizeClientArea(zv::PlatformWindow* window, int width, int height);

}  // namespace enginetest
