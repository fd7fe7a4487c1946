// Sanitizer defaults for the test programs that open windows. The system
// libraries behind a window (SDL's D-Bus connection, Xlib, Mesa's GLX and
// its driver) keep one-time allocations to the end.
//
// Programs that draw through OpenGL (ZV_GL_WINDOW_PROGRAM) take two more
// steps: llvmpipe registers the frames of the code it compiles with the
// unwinder, and the slow unwinder then deadlocks in it, so they select
// softpipe, which compiles nothing (before Mesa is loaded); and Mesa's
// software driver is loaded once here and never unloaded, so that its
// one-time allocations of the draw and present paths keep frames a
// suppression can name (an unloaded driver's frames have no module).
#if defined(ZV_GL_WINDOW_PROGRAM)
#include <dlfcn.h>

#include <cstdlib>
#include <string>

namespace {

struct SoftwareRasterizerChoice
{
    SoftwareRasterizerChoice()
    {
        setenv("GALLIUM_DRIVER", "softpipe", 0);
        const char* configured = std::getenv("LIBGL_DRIVERS_PATH");
        const std::string directories[] = {configured != nullptr ? configured : "", "/usr/lib/x86_64-linux-gnu/dri",
                                           "/usr/lib/dri"};
        for (const std::string& directory : directories) {
            if (!directory.empty() && dlopen((directory + "/swrast_dri.so").c_str(), RTLD_NOW | RTLD_LOCAL)) {
                break;
            }
        }
    }
} const softwareRasterizerChoice;

}  // namespace
#endif

extern "C" {

const char* __asan_default_options()
{
#if defined(ZV_GL_WINDOW_PROGRAM)
    // The driver's frames are named as it stays loaded, and the allocation's
    // own caller is enough to name them: the fast unwinder, four times
    // quicker through a start-up, finds it.
    return "";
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
           "leak:libglapi.so\n"
           "leak:swrast_dri.so\n"
           "leak:libLLVM-\n";
}

}  // extern "C"
