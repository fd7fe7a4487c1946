#pragma once

#include "Platform/PlatformWindow.h"

#include <string>

// The engine window's caption and keys as the window system has them; one
// implementation per system.
namespace enginetest {

// The caption the window system shows (ASCII captions only).
std::string GetWindowCaption(zv::PlatformWindow* window);
// A key-down of F3, with Shift held or not, as the window system delivers
// it to the window; it arrives at the next message pump.
void PostKeyDownF3(zv::PlatformWindow* window, bool withShift);

}  // namespace enginetest
