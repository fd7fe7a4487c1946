/*
 * Starts and ends an OpenGL device on WGL. Initialize uses a short-lived context to fetch the WGL
 * entry points, choose the version and start GLEW, and then builds the main context, with the
 * rendering and swap chain contexts sharing its objects. Later swap chains share with the main
 * context too, so Initialize must have succeeded before CreateSwapChain. The thread's previous
 * context is put back when Initialize leaves.
 */
#include "Device/OpenGL/GLCheck.h"

#include "Device/OpenGL/WGL/WGLGraphicsDevice.h"

#include "Base/Exception.h"
#include "Base/Logger.h"

namespace zv {
namespace Driver {

namespace {

// The context that only reads the driver's defaults, fetches the WGL entry
// points and starts GLEW; deleted whatever happens.
class TemporaryContext
{
public:
    explicit TemporaryContext(HWND window) : mWindow(window)
    {
        mDC = ::GetDC(mWindow);
        if (mDC != nullptr) {
            // The result is not tested here; without a pixel format wglCreateContext fails, and
            // the check below throws.
            WGLContext::SelectPixelFormat(mDC);
            mGLRC = ::wglCreateContext(mDC);
        }
        if (mGLRC == nullptr || !::wglMakeCurrent(mDC, mGLRC)) {
            // The code is saved before Release, whose own Win32 calls could overwrite it.
            const DWORD error = ::GetLastError();
            Release();
            ZV_THROW(Win32Exception(error));
        }
    }
    ~TemporaryContext() { Release(); }
    TemporaryContext(const TemporaryContext&) = delete;
    TemporaryContext& operator=(const TemporaryContext&) = delete;

    HDC GetDC() const { return mDC; }

private:
    // Serves the destructor and also the failing constructor, for which the destructor would not
    // run. Either handle may be null, depending on how far construction got.
    void Release()
    {
        if (mGLRC != nullptr) {
            ::wglMakeCurrent(nullptr, nullptr);
            ::wglDeleteContext(mGLRC);
            mGLRC = nullptr;
        }
        if (mDC != nullptr) {
            ::ReleaseDC(mWindow, mDC);
            mDC = nullptr;
        }
    }

    HWND mWindow;
    HDC mDC = nullptr;
    HGLRC mGLRC = nullptr;
};

// What the calling thread had current when a device's start began, made
// current again when it ends: a thread that draws with another device (the
// one a device change replaces) goes on doing so in its own context.
class ThreadContextKeeper
{
public:
    ThreadContextKeeper() : mDC(::wglGetCurrentDC()), mGLRC(::wglGetCurrentContext()) {}
    ~ThreadContextKeeper() { ::wglMakeCurrent(mGLRC != nullptr ? mDC : nullptr, mGLRC); }
    ThreadContextKeeper(const ThreadContextKeeper&) = delete;
    ThreadContextKeeper& operator=(const ThreadContextKeeper&) = delete;

private:
    HDC mDC;
    HGLRC mGLRC;
};

// glGetString can return null, which must not reach a %s format, so an empty string takes its
// place.
const char* GLText(GLenum name)
{
    const GLubyte* text = glGetString(name);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "";
}

// wglGetProcAddress needs a current context and gives null for a function it cannot find, so
// callers must test the pointer before use.
template<typename TFunction>
TFunction GetWGLProc(const char* name)
{
    return reinterpret_cast<TFunction>(reinterpret_cast<void*>(::wglGetProcAddress(name)));
}

}  // namespace

WGLGraphicsDevice::~WGLGraphicsDevice()
{
    // The swap chain's shared objects are deleted in the main context.
    if (mMainContext != nullptr) {
        ::wglMakeCurrent(mMainContext->GetDC(), mMainContext->GetGLRC());
    }
    // The order matters: the swap chain goes while the main context is current, then the thread
    // lets go of that context, and only then are the context references dropped. After a failed
    // Initialize the main context may be null, and the first step is skipped.
    mDefaultSwapChain = nullptr;
    ::wglMakeCurrent(nullptr, nullptr);
    mMainContext = nullptr;
    mMainRenderingContext = nullptr;
}

// Reads the active version and mEntryPoints, so SelectGLVersion and the entry point lookups must
// come before the first call.
RefPtr<WGLContext> WGLGraphicsDevice::NewContext(PlatformWindow* window, WGLContext* shareContext)
{
    return NewObject<WGLContext>(window, shareContext, mEntryPoints, GetActiveMajorVersion(),
                                 GetActiveMinorVersion());
}

void WGLGraphicsDevice::Initialize(const ConfigData& configData)
{
    GLGraphicsDevice::Initialize(configData);
    PlatformWindow* window = configData.MainWindow;
    // Declared before the temporary context, so it is destroyed after it and has the last word on
    // what is current, also when a later step throws.
    const ThreadContextKeeper keeper;
    {
        TemporaryContext temporary(WGLContext::GetWindowOf(window));
        mEntryPoints.getExtensionsStringEXT =
            GetWGLProc<WGLEntryPoints::GetExtensionsStringEXT>("wglGetExtensionsStringEXT");
        mEntryPoints.getExtensionsStringARB =
            GetWGLProc<WGLEntryPoints::GetExtensionsStringARB>("wglGetExtensionsStringARB");
        mEntryPoints.createContextAttribsARB =
            GetWGLProc<WGLEntryPoints::CreateContextAttribsARB>("wglCreateContextAttribsARB");
        Logger::WriteLine("Default OpenGL info:");
        Logger::WriteLine("    GL_VERSION                  : %s", GLText(GL_VERSION));
        Logger::WriteLine("    GL_SHADING_LANGUAGE_VERSION : %s", GLText(GL_SHADING_LANGUAGE_VERSION));
        Logger::WriteLine("    Extensions strings          : %s",
                          mEntryPoints.getExtensionsStringEXT != nullptr ? mEntryPoints.getExtensionsStringEXT()
                                                                         : "");
        SelectGLVersion(configData.OpenGLMajorVersion, configData.OpenGLMinorVersion);
        // GLEW loads its functions through the current context, here the temporary one.
        const GLenum result = glewInit();
        if (result != GLEW_OK) {
            ZV_THROW(InvalidOperationException("glewInit: %s",
                                               reinterpret_cast<const char*>(glewGetErrorString(result))));
        }
        CheckDriver();
        // Has nothing to share with yet; it becomes the root that the other contexts share with.
        mMainContext = NewContext(window, nullptr);
    }
    mMainRenderingContext = NewContext(window, mMainContext.Get());
    // The main context stays current through swap chain setup and CreateRenderer, until keeper
    // restores the earlier one.
    MakeCurrentContext(mMainContext.Get());
    RefPtr<GLSwapChain> swapChain = NewObject<GLSwapChain>();
    RefPtr<WGLContext> swapChainContext = NewContext(window, mMainContext.Get());
    swapChain->Initialize(this, swapChainContext.Get(), window);
    // Stored only once its Initialize has returned, so a throw there leaves mDefaultSwapChain
    // unset.
    mDefaultSwapChain = swapChain;
    CreateRenderer();
}

ISwapChain* WGLGraphicsDevice::CreateSwapChain(PlatformWindow* window)
{
    RefPtr<GLSwapChain> swapChain = NewObject<GLSwapChain>();
    RefPtr<WGLContext> context = NewContext(window, mMainContext.Get());
    swapChain->Initialize(this, context.Get(), window);
    AddDeviceResource(swapChain.Get());
    // The local RefPtr drops its reference on return; this extra one passes to the caller, who has
    // to release it.
    swapChain->AddRef();
    return swapChain.Get();
}

void WGLGraphicsDevice::MakeCurrentContext(GLContext* context)
{
    // The cast is unchecked, so the context must be a WGLContext or null. Null leaves the calling
    // thread with no current context.
    auto* wglContext = static_cast<WGLContext*>(context);
    const BOOL made = wglContext != nullptr ? ::wglMakeCurrent(wglContext->GetDC(), wglContext->GetGLRC())
                                            : ::wglMakeCurrent(nullptr, nullptr);
    if (!made) {
        ZV_THROW(Win32Exception(::GetLastError()));
    }
}

}  // namespace Driver
}  // namespace zv
