/*
 * Reads a rectangle of the engine window's pixels through Xlib and stores it as packed RGB bytes.
 * The grab opens its own display connection, finds the window among the root's children, and
 * converts each pixel with the image's channel masks, so it does not depend on one pixel layout.
 */
#include "../WindowGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

/* Scales one colour field to 0..255. With mask 0xF800 the shift is 11 and the maximum 31, so a
   field of 16 becomes 16 * 255 / 31 = 131. An empty mask returns early because the loop below
   would find no set bit to stop at. */
static int Channel(unsigned long pixel, unsigned long mask)
{
    int shift = 0;
    unsigned long maximum;
    if (mask == 0) {
        return 0;
    }
    while (((mask >> shift) & 1UL) == 0) {
        ++shift;
    }
    maximum = mask >> shift;
    return (int)(((pixel & mask) >> shift) * 255UL / maximum);
}

/* The first mapped top-level window larger than a pixel: the engine's
 * window, as the test's own Xvfb shows nothing else. */
static Window FindWindow(Display* display)
{
    Window root = DefaultRootWindow(display), parent = 0, found = 0, *children = NULL;
    unsigned int count = 0, i;
    if (!XQueryTree(display, root, &root, &parent, &children, &count)) {
        return 0;
    }
    for (i = 0; i < count && found == 0; ++i) {
        XWindowAttributes attributes;
        /* The map state matters beyond the search: XGetImage fails on a window that is not
           viewable. */
        if (XGetWindowAttributes(display, children[i], &attributes) && attributes.map_state == IsViewable &&
            attributes.width > 1 && attributes.height > 1) {
            found = children[i];
        }
    }
    if (children != NULL) {
        XFree(children);
    }
    return found;
}

int GrabMainWindow(int x, int y, int width, int height, unsigned char* rgb)
{
    Display* display = XOpenDisplay(NULL);
    Window window;
    XImage* image = NULL;
    int row, column;
    if (display == NULL) {
        return 0;
    }
    XSync(display, False);
    window = FindWindow(display);
    if (window != 0) {
        image = XGetImage(display, window, x, y, (unsigned int)width, (unsigned int)height, AllPlanes, ZPixmap);
    }
    if (image != NULL) {
        for (row = 0; row < height; ++row) {
            for (column = 0; column < width; ++column) {
                const unsigned long pixel = XGetPixel(image, column, row);
                /* Rows are packed without padding, so the caller's buffer needs width * height * 3
                   bytes. At width 32, row 1, column 2 starts at byte (32 + 2) * 3 = 102. */
                unsigned char* out = rgb + ((size_t)row * (size_t)width + (size_t)column) * 3;
                out[0] = (unsigned char)Channel(pixel, image->red_mask);
                out[1] = (unsigned char)Channel(pixel, image->green_mask);
                out[2] = (unsigned char)Channel(pixel, image->blue_mask);
            }
        }
        XDestroyImage(image);
    }
    XCloseDisplay(display);
    return image != NULL;
}
