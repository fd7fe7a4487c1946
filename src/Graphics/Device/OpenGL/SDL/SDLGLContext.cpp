#include "Device/OpenGL/SDL/SDLGLContext.h"

#include "Base/Exception.h"
#include "Platform/PlatformSupport.h"

namespace zv {
namespace Driver {

namespace {

// Makes a context current for the rest of a scope and then restores what
// was current before.
class CurrentContextRestorer
{
public:
    CurrentContextRestorer() : mWindow(SDL_GL_GetCurrentWindow()), mContext(SDL_GL_GetCurrentContext()) {}
    ~CurrentContextRestorer() { SDL_GL_MakeCurrent(mContext != nullptr ? mWindow : nullptr, mContext); }
    CurrentContextRestorer(const CurrentContextRestorer&) = delete;
    CurrentContextRestorer& operator=(const CurrentContextRestorer&) = delete;

private:
    SDL_Window* mWindow;
    SDL_GLContext mContext;
};

}  // namespace

void SDLGLContext::ThrowSDLError(const char* filePath, int line)
{
    ::zv::detail::ThrowPositioned([] { return InvalidOperationException("%s", SDL_GetError()); }, filePath, line);
}

SDL_Window* SDLGLContext::GetSDLWindowOf(PlatformWindow* window)
{
    auto* sdlWindow = static_cast<SDL_Window*>(PlatformSupport::GetWindowHandle(window));
    if (sdlWindow == nullptr) {
        ZV_THROW(ArgumentException("The window has no SDL window."));
    }
    return sdlWindow;
}

void SDLGLContext::SetAttributes(int majorVersion, int minorVersion)
{
    // The pixel format stays SDL's default, which the window was made
    // with: X11 refuses a context of another visual on it. The engine
    // never draws into the window's own depth or stencil buffer.
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (majorVersion != 0) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, majorVersion);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, minorVersion);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, 0);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    }
}

SDLGLContext::SDLGLContext(PlatformWindow* window, SDLGLContext* shareContext, int majorVersion,
                           int minorVersion, bool drawsToWindow)
    : mWindow(GetSDLWindowOf(window))
{
    CurrentContextRestorer restorer;
    SetAttributes(majorVersion, minorVersion);
    if (!drawsToWindow) {
        mOwnWindow = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (mOwnWindow == nullptr) {
            ThrowSDLError(__FILE__, __LINE__);
        }
        mWindow = mOwnWindow;
    }
    try {
        if (shareContext != nullptr) {
            // SDL shares with whatever context is current.
            if (shareContext->MakeCurrent() != 0) {
                ThrowSDLError(__FILE__, __LINE__);
            }
            SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 1);
        }
        mContext = SDL_GL_CreateContext(mWindow);
        SDL_GL_SetAttribute(SDL_GL_SHARE_WITH_CURRENT_CONTEXT, 0);
        if (mContext == nullptr) {
            ThrowSDLError(__FILE__, __LINE__);
        }
    } catch (...) {
        if (mOwnWindow != nullptr) {
            SDL_DestroyWindow(mOwnWindow);
        }
        throw;
    }
    // Frames are paced by the engine, never by the display. Not every
    // driver can change it; that is no failure.
    SDL_GL_SetSwapInterval(0);
}

SDLGLContext::~SDLGLContext()
{
    if (mContext != nullptr) {
        SDL_GL_DeleteContext(mContext);
    }
    if (mOwnWindow != nullptr) {
        SDL_DestroyWindow(mOwnWindow);
    }
}

int SDLGLContext::MakeCurrent()
{
    return SDL_GL_MakeCurrent(mWindow, mContext);
}

void SDLGLContext::SwapBuffers()
{
    SDL_GL_SwapWindow(mWindow);
}

}  // namespace Driver
}  // namespace zv
