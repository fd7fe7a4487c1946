#include "SDL/X11WindowCheck.h"

#include <X11/Xlib.h>

#include <atomic>

namespace zv::detail {

namespace {

// Xlib's error handler takes no user data; the check runs on one thread at
// a time and reads the flag right after its own request.
std::atomic<bool> gRequestFailed{false};

int RecordError(Display*, XErrorEvent*)
{
    gRequestFailed.store(true);
    return 0;
}

}  // namespace

bool X11WindowCheck::IsWindow(uintptr_t windowId)
{
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        return false;
    }
    XSync(display, False);
    gRequestFailed.store(false);
    XErrorHandler previous = XSetErrorHandler(RecordError);
    XWindowAttributes attributes{};
    const Status status = XGetWindowAttributes(display, static_cast<Window>(windowId), &attributes);
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return status != 0 && !gRequestFailed.load();
}

}  // namespace zv::detail
