#pragma once

#include "Device/OpenGL/GLContext.h"

#include <SDL.h>

namespace zv {

class PlatformWindow;

namespace Driver {

// An SDL OpenGL context on an engine window. Creating one leaves the
// calling thread's current context as it was.
class SDLGLContext : public GLContext
{
public:
    // A major version of 0 asks for a context without a version. Only a
    // context that draws to the window is bound to it; the others render
    // into framebuffer objects and are bound to a hidden window of their
    // own, since EGL binds a window to one thread at a time and the
    // rendering thread and the creating thread both need a context. SDL
    // failures: zv::InvalidOperationException with SDL's text.
    SDLGLContext(PlatformWindow* window, SDLGLContext* shareContext, int majorVersion, int minorVersion,
                 bool drawsToWindow);
    ~SDLGLContext() override;

    void SwapBuffers() override;
    // Makes the context current on the calling thread; SDL's result.
    int MakeCurrent();

    SDL_Window* GetSDLWindow() const { return mWindow; }
    SDL_GLContext GetSDLContext() const { return mContext; }

    // The attributes of every context: double buffered, and the version
    // with the compatibility profile.
    static void SetAttributes(int majorVersion, int minorVersion);
    static SDL_Window* GetSDLWindowOf(PlatformWindow* window);
    [[noreturn]] static void ThrowSDLError(const char* filePath, int line);

private:
    // The engine's window, or the hidden window of its own.
    SDL_Window* mWindow = nullptr;
    SDL_Window* mOwnWindow = nullptr;
    SDL_GLContext mContext = nullptr;
};

}  // namespace Driver
}  // namespace zv
