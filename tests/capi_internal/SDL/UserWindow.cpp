/*
 * Creates a plain X11 window on its own display connection, so a test can hand over a window that
 * it made and still owns. The constructor returns only once the window is mapped; afterwards Pump
 * drops queued events and Grab reads back one pixel as 8-bit channels.
 */
#include "UserWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>

namespace capitest {

namespace {

// Scales one colour field to 0..255: mask 0xF800 gives shift 11 and maximum 31, so a field of 16
// becomes 16 * 255 / 31 = 131. An empty mask returns early because the shift loop needs a set bit
// to stop.
int Channel(unsigned long pixel, unsigned long mask)
{
    if (mask == 0) {
        return 0;
    }
    int shift = 0;
    while (((mask >> shift) & 1u) == 0) {
        ++shift;
    }
    return static_cast<int>(((pixel & mask) >> shift) * 255u / (mask >> shift));
}

}  // namespace

struct UserWindow::Impl
{
    Display* display = nullptr;
    Window window = 0;
};

UserWindow::UserWindow(int width, int height) : mImpl(std::make_unique<Impl>())
{
    mImpl->display = XOpenDisplay(nullptr);
    if (mImpl->display == nullptr) {
        throw std::runtime_error("no X display");
    }
    const int screen = DefaultScreen(mImpl->display);
    mImpl->window = XCreateSimpleWindow(mImpl->display, RootWindow(mImpl->display, screen), 0, 0,
                                        static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                                        BlackPixel(mImpl->display, screen), BlackPixel(mImpl->display, screen));
    XStoreName(mImpl->display, mImpl->window, "Application window");
    // Must precede XMapWindow, or MapNotify is not delivered and the loop below waits forever.
    XSelectInput(mImpl->display, mImpl->window, StructureNotifyMask);
    XMapWindow(mImpl->display, mImpl->window);
    // Shown before it is handed over.
    for (XEvent event;;) {
        XNextEvent(mImpl->display, &event);
        if (event.type == MapNotify) {
            break;
        }
    }
}

UserWindow::~UserWindow()
{
    XDestroyWindow(mImpl->display, mImpl->window);
    XCloseDisplay(mImpl->display);
}

intptr_t UserWindow::GetHandle() const
{
    return static_cast<intptr_t>(mImpl->window);
}

void UserWindow::Pump()
{
    // XNextEvent blocks on an empty queue, hence the XPending check.
    while (XPending(mImpl->display) > 0) {
        XEvent event;
        XNextEvent(mImpl->display, &event);
    }
}

bool UserWindow::Grab(int x, int y, int* r, int* g, int* b)
{
    // Lets the server finish earlier requests before the read; False keeps queued events.
    XSync(mImpl->display, False);
    XImage* image = XGetImage(mImpl->display, mImpl->window, x, y, 1, 1, AllPlanes, ZPixmap);
    if (image == nullptr) {
        return false;
    }
    const unsigned long pixel = XGetPixel(image, 0, 0);
    *r = Channel(pixel, image->red_mask);
    *g = Channel(pixel, image->green_mask);
    *b = Channel(pixel, image->blue_mask);
    XDestroyImage(image);
    return true;
}

}  // namespace capitest
