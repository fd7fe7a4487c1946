#pragma once

#include <cstdint>

namespace zv::detail {

// Whether an id names a window on the X server of DISPLAY. Xlib's default
// error handler ends the process on a bad id, so SDL must never see one.
class X11WindowCheck
{
public:
    static bool IsWindow(uintptr_t windowId);
};

}  // namespace zv::detail
