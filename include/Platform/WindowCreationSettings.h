#pragma once

#include "Base/Size.h"
#include "Text/GenericString.h"

namespace zv {

// The description of a window to create.
struct WindowCreationSettings
{
    String title;
    Size clientSize{640, 480};
    // Carried only: a new window always starts windowed.
    bool fullscreen = false;
    bool resizable = true;
    // A window of the application to wrap instead of creating one: an HWND
    // on Windows, an X11 window id on Linux. Null makes an own window.
    void* userWindow = nullptr;
};

}  // namespace zv
