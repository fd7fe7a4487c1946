#pragma once

#include "Platform/PlatformWindow.h"

#include <cstdint>
#include <vector>

namespace dx9test {

// What a window shows in its client area, copied with GDI from its device
// context (Wine composes Direct3D output there too): one
// 0x00RRGGBB value a pixel, rows top-down.
struct Grab
{
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;

    uint32_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x] & 0xFFFFFF; }
};

Grab GrabWindow(zv::PlatformWindow* window);

}  // namespace dx9test
