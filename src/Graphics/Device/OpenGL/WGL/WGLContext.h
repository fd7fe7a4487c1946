#pragma once

#include "Device/OpenGL/GLContext.h"

#include <windows.h>

namespace zv {

class PlatformWindow;

namespace Driver {

// The WGL entry points above OpenGL 1.1 that context creation uses; null
// where the driver does not offer them.
struct WGLEntryPoints
{
    using GetExtensionsStringEXT = const char*(WINAPI*)();
    using GetExtensionsStringARB = const char*(WINAPI*)(HDC);
    using CreateContextAttribsARB = HGLRC(WINAPI*)(HDC, HGLRC, const int*);

    GetExtensionsStringEXT getExtensionsStringEXT = nullptr;
    GetExtensionsStringARB getExtensionsStringARB = nullptr;
    CreateContextAttribsARB createContextAttribsARB = nullptr;
};

// A WGL context on an engine window, sharing objects with shareContext.
class WGLContext : public GLContext
{
public:
    // A major version of 0, or a driver without wglCreateContextAttribsARB,
    // makes the context the legacy way. Failures: zv::Win32Exception.
    WGLContext(PlatformWindow* window, WGLContext* shareContext, const WGLEntryPoints& entryPoints,
               int majorVersion, int minorVersion);
    ~WGLContext() override;

    void SwapBuffers() override;

    HDC GetDC() const { return mDC; }
    HGLRC GetGLRC() const { return mGLRC; }

    // The one pixel format of every context: RGBA 32, depth 24, stencil 8,
    // double buffered. A window that has a pixel format keeps it.
    static bool SelectPixelFormat(HDC dc);
    static HWND GetWindowOf(PlatformWindow* window);

private:
    HWND mWindow = nullptr;
    HDC mDC = nullptr;
    HGLRC mGLRC = nullptr;
};

}  // namespace Driver
}  // namespace zv
