/*
 * Creates a WGL context on a window's device context and holds both until destruction. The
 * constructor takes the DC, makes sure the window has a pixel format, and then creates the context
 * either from a versioned attribute list or the legacy way, with optional sharing. It does not
 * make the context current; callers do that with GetDC and GetGLRC.
 */
#include "Device/OpenGL/WGL/WGLContext.h"

#include "Base/Exception.h"
#include "Platform/PlatformSupport.h"

namespace zv {
namespace Driver {

namespace {

constexpr int WGL_CONTEXT_MAJOR_VERSION = 0x2091;
constexpr int WGL_CONTEXT_MINOR_VERSION = 0x2092;
constexpr int WGL_CONTEXT_FLAGS = 0x2094;
constexpr int WGL_CONTEXT_PROFILE_MASK = 0x9126;
constexpr int WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT = 0x0002;

PIXELFORMATDESCRIPTOR MakePixelFormatDescriptor()
{
    PIXELFORMATDESCRIPTOR descriptor = {};
    descriptor.nSize = sizeof(PIXELFORMATDESCRIPTOR);
    descriptor.nVersion = 1;
    descriptor.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    descriptor.iPixelType = PFD_TYPE_RGBA;
    // These sizes are a request: ChoosePixelFormat returns the closest format the device offers,
    // which may differ.
    descriptor.cColorBits = 32;
    descriptor.cDepthBits = 24;
    descriptor.cStencilBits = 8;
    descriptor.iLayerType = PFD_MAIN_PLANE;
    return descriptor;
}

// The error code is read in here, so no other Win32 call should come between the failure and this
// one, or it may replace the code.
[[noreturn]] void ThrowLastError(const char* filePath, int line)
{
    ::zv::detail::ThrowPositioned([] { return Win32Exception(::GetLastError()); }, filePath, line);
}

}  // namespace

HWND WGLContext::GetWindowOf(PlatformWindow* window)
{
    HWND handle = static_cast<HWND>(PlatformSupport::GetWindowHandle(window));
    if (handle == nullptr) {
        ZV_THROW(ArgumentException("The window has no Win32 window."));
    }
    return handle;
}

bool WGLContext::SelectPixelFormat(HDC dc)
{
    // A window's pixel format can be set once only.
    if (::GetPixelFormat(dc) != 0) {
        return true;
    }
    const PIXELFORMATDESCRIPTOR descriptor = MakePixelFormatDescriptor();
    const int format = ::ChoosePixelFormat(dc, &descriptor);
    if (format == 0) {
        return false;
    }
    return ::SetPixelFormat(dc, format, &descriptor) != FALSE;
}

WGLContext::WGLContext(PlatformWindow* window, WGLContext* shareContext, const WGLEntryPoints& entryPoints,
                       int majorVersion, int minorVersion)
    : mWindow(GetWindowOf(window))
{
    mDC = ::GetDC(mWindow);
    // A constructor that throws never gets its destructor run, so the catch block must give back
    // whatever was acquired so far.
    try {
        if (mDC == nullptr || !SelectPixelFormat(mDC)) {
            ThrowLastError(__FILE__, __LINE__);
        }
        HGLRC share = shareContext != nullptr ? shareContext->mGLRC : nullptr;
        if (majorVersion != 0 && entryPoints.createContextAttribsARB != nullptr) {
            // Name and value pairs, ended by a zero. Sharing is part of this creation call, unlike
            // in the legacy branch.
            const int attributes[] = {
                WGL_CONTEXT_MAJOR_VERSION, majorVersion,
                WGL_CONTEXT_MINOR_VERSION, minorVersion,
                WGL_CONTEXT_FLAGS, 0,
                WGL_CONTEXT_PROFILE_MASK, WGL_CONTEXT_COMPATIBILITY_PROFILE_BIT,
                0, 0,
            };
            mGLRC = entryPoints.createContextAttribsARB(mDC, share, attributes);
            if (mGLRC == nullptr) {
                ThrowLastError(__FILE__, __LINE__);
            }
        } else {
            mGLRC = ::wglCreateContext(mDC);
            if (mGLRC == nullptr) {
                ThrowLastError(__FILE__, __LINE__);
            }
            // wglShareLists joins the contexts after creation, while the new one still has no
            // objects of its own, as the call requires. If it fails, the catch block deletes the
            // finished context.
            if (share != nullptr && !::wglShareLists(share, mGLRC)) {
                ThrowLastError(__FILE__, __LINE__);
            }
        }
    } catch (...) {
        if (mGLRC != nullptr) {
            ::wglDeleteContext(mGLRC);
        }
        if (mDC != nullptr) {
            ::ReleaseDC(mWindow, mDC);
        }
        throw;
    }
}

WGLContext::~WGLContext()
{
    if (mGLRC != nullptr) {
        ::wglDeleteContext(mGLRC);
    }
    if (mDC != nullptr) {
        ::ReleaseDC(mWindow, mDC);
    }
}

void WGLContext::SwapBuffers()
{
    // The leading :: picks the Win32 function; without it the name would find this method.
    if (!::SwapBuffers(mDC)) {
        ThrowLastError(__FILE__, __LINE__);
    }
}

}  // namespace Driver
}  // namespace zv
