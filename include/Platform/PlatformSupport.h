#pragma once

namespace zv {

class PlatformWindow;

// What other subsystems need of the window layer without seeing its types.
class PlatformSupport
{
public:
    // Shows an error box; `owner` is the native handle of the window it
    // belongs to, or null.
    using AlertBoxFunction = void (*)(void* owner, const char* message);

    // The native handle of an engine window, as an opaque pointer: the HWND
    // on Windows, the SDL_Window* on Linux. Null, or a window of another
    // window system: zv::ArgumentException.
    static void* GetWindowHandle(PlatformWindow* window);

    // An error box with the system's default caption, owned by the main
    // window when there is one. Finding the owner never fails the call.
    static void ShowAlertMessageBox(const char* message);
    // Replaces the box, so that tests see what would be shown; null
    // restores the system's box. Returns the previous function.
    static AlertBoxFunction SetAlertBoxFunction(AlertBoxFunction function);

private:
    // The platform's own box and handle lookup, one per window system.
    static void ShowSystemAlertBox(void* owner, const char* message);
    static void* GetNativeHandle(PlatformWindow* window);
};

}  // namespace zv
