// Sanitizer defaults for the test programs that open windows. The system
// libraries behind a window (SDL's D-Bus connection, Xlib, Mesa's GLX and
// its driver) keep one-time allocations to the end; the driver is unloaded
// before the leak report, so its leaks are only found through the GLX
// frames above it, which the fast unwinder does not reach.
//
// Programs that draw through OpenGL (ZV_GL_WINDOW_PROGRAM) take two more:
// llvmpipe registers the frames of the code it compiles with the unwinder,
// and the slow unwinder then deadlocks in it, so they select softpipe,
// which compiles nothing (before Mesa is loaded); and Mesa's software
// drivers keep one-time allocations of their draw and present paths until
// they are unloaded, where no suppression can name their frames, so these
// programs run without the leak check. Every other check stays.
#if defined(ZV_GL_WINDOW_PROGRAM)
#include <cstdlib>

namespace {

struct SoftwareRasterizerChoice
{
    SoftwareRasterizerChoice() { setenv("GALLIUM_DRIVER", "softpipe", 0); }
} const softwareRasterizerChoice;

}  // namespace
#endif

extern "C" {

const char* __asan_default_options()
{
#if defined(ZV_GL_WINDOW_PROGRAM)
    return "fast_unwind_on_malloc=0:detect_leaks=0";
#else
    return "fast_unwind_on_malloc=0";
#endif
}

const char* __lsan_default_options()
{
    return "print_suppressions=0";
}

const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n"
           "leak:libX11.so\n"
           "leak:libGLX_mesa.so\n"
           "leak:libGLdispatch.so\n"
           // SDL keeps the current GL context of each thread in storage that
           // it frees only for threads of its own.
           "leak:SDLGraphicsDevice::MakeCurrentContext\n";
}

}  // extern "C"
