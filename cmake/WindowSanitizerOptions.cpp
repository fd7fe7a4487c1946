// Sanitizer defaults for the test programs that open windows. The system
// libraries behind a window (SDL's D-Bus connection, Xlib, Mesa's GLX and
// its driver) keep one-time allocations to the end; the driver is unloaded
// before the leak report, so its leaks are only found through the GLX
// frames above it, which the fast unwinder does not reach.
extern "C" {

const char* __asan_default_options()
{
    return "fast_unwind_on_malloc=0";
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
