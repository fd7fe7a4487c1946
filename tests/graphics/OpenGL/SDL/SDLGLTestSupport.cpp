#include "GLTestSupport.h"

#include "Device/OpenGL/SDL/SDLGLContext.h"

#include <SDL.h>

#include <cstdlib>

namespace gltest {

namespace {

#if defined(__SANITIZE_ADDRESS__)
// llvmpipe registers the frames of the code it compiles with the unwinder,
// and ASan's slow unwinder (the window programs' default) then deadlocks in
// it. softpipe compiles nothing. Set before Mesa is loaded.
struct SoftwareRasterizerChoice
{
    SoftwareRasterizerChoice() { setenv("GALLIUM_DRIVER", "softpipe", 0); }
} const softwareRasterizerChoice;
#endif

}  // namespace

void* GetCurrentNativeContext()
{
    return SDL_GL_GetCurrentContext();
}

void* GetNativeContext(zv::Driver::GLContext* context)
{
    return static_cast<zv::Driver::SDLGLContext*>(context)->GetSDLContext();
}

}  // namespace gltest
