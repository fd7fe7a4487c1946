#include "Device/OpenGL/SDL/SDLGraphicsDevice.h"

#include "Base/Exception.h"
#include "Base/Logger.h"
#include "Device/OpenGL/GLCheck.h"
#include "Threading/Thread.h"

namespace zv {
namespace Driver {

namespace {

// The context that only reads the driver's defaults and starts GLEW.
class TemporaryContext
{
public:
    explicit TemporaryContext(SDL_Window* window)
    {
        SDLGLContext::SetAttributes(0, 0);
        mContext = SDL_GL_CreateContext(window);
        if (mContext == nullptr) {
            SDLGLContext::ThrowSDLError(__FILE__, __LINE__);
        }
    }
    ~TemporaryContext()
    {
        SDL_GL_MakeCurrent(nullptr, nullptr);
        SDL_GL_DeleteContext(mContext);
    }
    TemporaryContext(const TemporaryContext&) = delete;
    TemporaryContext& operator=(const TemporaryContext&) = delete;

private:
    SDL_GLContext mContext = nullptr;
};

// What the calling thread had current when a device's start began, made
// current again when it ends: a thread that draws with another device (the
// one a device change replaces) goes on doing so in its own context.
class ThreadContextKeeper
{
public:
    ThreadContextKeeper() : mWindow(SDL_GL_GetCurrentWindow()), mContext(SDL_GL_GetCurrentContext()) {}
    ~ThreadContextKeeper() { SDL_GL_MakeCurrent(mContext != nullptr ? mWindow : nullptr, mContext); }
    ThreadContextKeeper(const ThreadContextKeeper&) = delete;
    ThreadContextKeeper& operator=(const ThreadContextKeeper&) = delete;

private:
    SDL_Window* mWindow;
    SDL_GLContext mContext;
};

const char* GLText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

}  // namespace

SDLGraphicsDevice::~SDLGraphicsDevice()
{
    // The swap chain's shared objects are deleted in the main context.
    if (mMainContext != nullptr) {
        mMainContext->MakeCurrent();
    }
    mDefaultSwapChain = nullptr;
    SDL_GL_MakeCurrent(nullptr, nullptr);
    mMainContext = nullptr;
    mMainRenderingContext = nullptr;
}

RefPtr<SDLGLContext> SDLGraphicsDevice::NewContext(PlatformWindow* window, SDLGLContext* shareContext,
                                                   bool drawsToWindow)
{
    return NewObject<SDLGLContext>(window, shareContext, GetActiveMajorVersion(), GetActiveMinorVersion(),
                                   drawsToWindow);
}

void SDLGraphicsDevice::Initialize(const ConfigData& configData)
{
    mStartingThreadId = Thread::GetCurrentThreadId();
    GLGraphicsDevice::Initialize(configData);
    PlatformWindow* window = configData.MainWindow;
    const ThreadContextKeeper keeper;
    {
        TemporaryContext temporary(SDLGLContext::GetSDLWindowOf(window));
        Logger::WriteLine("Default OpenGL info:");
        Logger::WriteLine("    GL_VERSION                  : %s", GLText(GL_VERSION));
        Logger::WriteLine("    GL_SHADING_LANGUAGE_VERSION : %s", GLText(GL_SHADING_LANGUAGE_VERSION));
        Logger::WriteLine("    GL_RENDERER                 : %s", GLText(GL_RENDERER));
        SelectGLVersion(configData.OpenGLMajorVersion, configData.OpenGLMinorVersion);
        // Without a GLX display (SDL's offscreen driver renders through EGL)
        // GLEW reports so, although every core entry point has loaded.
        const GLenum result = glewInit();
        if (result != GLEW_OK && !(result == GLEW_ERROR_NO_GLX_DISPLAY && GLEW_VERSION_2_1)) {
            ZV_THROW(InvalidOperationException("glewInit: %s",
                                               reinterpret_cast<const char*>(glewGetErrorString(result))));
        }
        CheckDriver();
        mMainContext = NewContext(window, nullptr, false);
    }
    mMainRenderingContext = NewContext(window, mMainContext.Get(), false);
    MakeCurrentContext(mMainContext.Get());
    RefPtr<GLSwapChain> swapChain = NewObject<GLSwapChain>();
    RefPtr<SDLGLContext> swapChainContext = NewContext(window, mMainContext.Get(), true);
    swapChain->Initialize(this, swapChainContext.Get(), window);
    mDefaultSwapChain = swapChain;
    CreateRenderer();
}

ISwapChain* SDLGraphicsDevice::CreateSwapChain(PlatformWindow* window)
{
    RefPtr<GLSwapChain> swapChain = NewObject<GLSwapChain>();
    RefPtr<SDLGLContext> context = NewContext(window, mMainContext.Get(), true);
    swapChain->Initialize(this, context.Get(), window);
    AddDeviceResource(swapChain.Get());
    swapChain->AddRef();
    return swapChain.Get();
}

// SDL frees the per-thread record of a thread's current context only for
// threads it made itself; a rendering thread is the engine's, and it ends
// after this. The thread that started the device goes on calling SDL.
void SDLGraphicsDevice::DetachRenderingThread()
{
    const bool threadEnds = Thread::GetCurrentThreadId() != mStartingThreadId;
    try {
        GLGraphicsDevice::DetachRenderingThread();
    } catch (...) {
        if (threadEnds) {
            SDL_TLSCleanup();
        }
        throw;
    }
    if (threadEnds) {
        SDL_TLSCleanup();
    }
}

void SDLGraphicsDevice::MakeCurrentContext(GLContext* context)
{
    auto* sdlContext = static_cast<SDLGLContext*>(context);
    const int result = sdlContext != nullptr ? sdlContext->MakeCurrent() : SDL_GL_MakeCurrent(nullptr, nullptr);
    if (result != 0) {
        SDLGLContext::ThrowSDLError(__FILE__, __LINE__);
    }
}

}  // namespace Driver
}  // namespace zv
