#ifndef ZV_CAPI_C_WINDOW_GRAB_H
#define ZV_CAPI_C_WINDOW_GRAB_H

/* Copies what the screen shows of a client rectangle of the engine's main
 * window (top-left origin) into rgb, three bytes a pixel, rows top-down.
 * The window is found through the window system as a screenshot tool
 * finds it: the one top-level X window of the program's own X server on
 * Linux, the process's "_Pelvex_" window on Windows. Non-zero on success. */
int GrabMainWindow(int x, int y, int width, int height, unsigned char* rgb);

#endif
