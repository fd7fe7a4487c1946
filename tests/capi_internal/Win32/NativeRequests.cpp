/*
 * Posts close and quit requests that wait in the message queue for a later pump, and tests whether
 * a window shows.
 */
#include "NativeRequests.h"

#include <windows.h>

namespace capitest {

void PostCloseRequest(void* nativeHandle)
{
    PostMessageA(static_cast<HWND>(nativeHandle), WM_CLOSE, 0, 0);
}

void PostQuit()
{
    PostQuitMessage(0);
}

bool WindowExists(void* nativeHandle)
{
    return IsWindow(static_cast<HWND>(nativeHandle)) != FALSE && IsWindowVisible(static_cast<HWND>(nativeHandle));
}

}  // namespace capitest
