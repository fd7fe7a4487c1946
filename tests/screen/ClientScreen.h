#pragma once

#include "Platform/PlatformWindow.h"

#include <vector>

// What a window shows on the screen, read through the window system itself
// as a screenshot tool would; one implementation per system.
namespace screentest {

struct Rgb
{
    int r;
    int g;
    int b;
};

// False where the window system shows nothing (SDL's offscreen driver).
bool CanGrabScreen();
// The colour the screen shows at a client pixel of the window (top-left
// origin); -1 in every channel when it cannot be read.
Rgb GrabClientPixel(zv::PlatformWindow* window, int x, int y);
// The colours of a rectangle of client pixels, rows from the top; empty
// when it cannot be read.
std::vector<Rgb> GrabClientArea(zv::PlatformWindow* window, int x, int y, int width, int height);
// Resizes the client area through the window system, as a user would.
void ResizeClientArea(zv::PlatformWindow* window, int width, int height);

}  // namespace screentest
