#pragma once

#include "Platform/PlatformWindow.h"

namespace inputtest {

// A key-down of Z as the window system delivers it to an engine window,
// one implementation per system.
void PostKeyDownZ(zv::PlatformWindow* window);

}  // namespace inputtest
