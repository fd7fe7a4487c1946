/*
 * Supplies the tests with WGL context handles as plain pointers, which they compare for equality.
 */
#include "GLTestSupport.h"

#include "Device/OpenGL/WGL/WGLContext.h"

#include <windows.h>

namespace gltest {

void* GetCurrentNativeContext()
{
    return ::wglGetCurrentContext();
}

void* GetNativeContext(zv::Driver::GLContext* context)
{
    return static_cast<zv::Driver::WGLContext*>(context)->GetGLRC();
}

}  // namespace gltest
