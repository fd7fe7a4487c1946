/*
 * Holds what the OpenGL device does the same way on each window system: it settles the version,
 * checks the driver, owns the renderer and creates the resources. The attached rendering thread
 * keeps a context current, and other threads borrow one through LockContext and UnlockContext
 * around their GL work. The state starts as Lost, becomes Enabled in Initialize, and then goes to
 * Paused and back in OnLostDevice and OnResetDevice. Finalize releases the renderer and must come
 * before the destructor.
 */
#include "Device/OpenGL/GLGraphicsDevice.h"

#include "Base/Assert.h"
#include "Base/Exception.h"
#include "Base/Logger.h"
#include "Base/Point.h"
#include "Device/OpenGL/GLCapabilities.h"
#include "Device/OpenGL/GLDepthBuffer.h"
#include "Device/OpenGL/GLIndexBuffer.h"
#include "Device/OpenGL/GLRenderTargetTexture.h"
#include "Device/OpenGL/GLRenderer.h"
#include "Device/OpenGL/GLShader.h"
#include "Device/OpenGL/GLTexture.h"
#include "Device/OpenGL/GLVertexBuffer.h"
#include "Graphics/Device/IShader.h"
#include "Graphics/TextureFormat.h"
#include "Platform/PlatformWindow.h"
#include "Threading/Thread.h"

#include <GL/glew.h>

#include <cctype>
#include <climits>
#include <cstdlib>

namespace zv {
namespace Driver {

namespace {

// Numbers of at most a few digits; anything longer is not a version.
bool ReadNumber(const char*& text, int* value)
{
    if (!std::isdigit(static_cast<unsigned char>(*text))) {
        return false;
    }
    // Moves text past the digits. Stopping above 9999 keeps the sum far from overflow; on failure
    // value is left alone.
    long number = 0;
    while (std::isdigit(static_cast<unsigned char>(*text))) {
        number = number * 10 + (*text - '0');
        if (number > 9999) {
            return false;
        }
        ++text;
    }
    *value = static_cast<int>(number);
    return true;
}

Size CheckedSize(uint32_t width, uint32_t height)
{
    // The casts below could turn larger values negative.
    if (width > static_cast<uint32_t>(INT_MAX) || height > static_cast<uint32_t>(INT_MAX)) {
        ZV_THROW(ArgumentException("A surface of %u x %u pixels.", width, height));
    }
    return Size(static_cast<int>(width), static_cast<int>(height));
}

}  // namespace

GLGraphicsDevice::GLGraphicsDevice()
    : mDeviceState(DeviceState::Lost), mActiveMajorVersion(3), mActiveMinorVersion(1)
{
}

GLGraphicsDevice::~GLGraphicsDevice()
{
    // The renderer has to be gone by now: Finalize releases it while a context is current, which
    // this destructor does not ensure.
    ZV_ASSERT(mRenderer == nullptr);
}

void GLGraphicsDevice::Initialize(const ConfigData& configData)
{
    if (configData.MainWindow == nullptr) {
        ZV_THROW(ArgumentException("The OpenGL device needs a main window."));
    }
    mMainWindow = configData.MainWindow;
    mDeviceState = DeviceState::Enabled;
    Logger::WriteLine("GLGraphicsDevice::Initialize");
    // The requested version is only logged here; SelectGLVersion settles the active one.
    Logger::WriteLine("    Requested OpenGL version : %d.%d", configData.OpenGLMajorVersion,
                      configData.OpenGLMinorVersion);
}

bool GLGraphicsDevice::ParseGLVersion(const char* text, int* major, int* minor)
{
    if (text == nullptr) {
        return false;
    }
    int readMajor = 0;
    int readMinor = 0;
    // "4.6.0 text" gives 4 and 6, and what follows is ignored. A text that does not start with a
    // digit fails, and the outputs are written only on success.
    if (!ReadNumber(text, &readMajor) || *text != '.') {
        return false;
    }
    ++text;
    if (!ReadNumber(text, &readMinor)) {
        return false;
    }
    *major = readMajor;
    *minor = readMinor;
    return true;
}

void GLGraphicsDevice::ChooseGLVersion(int requestedMajor, int requestedMinor, int driverMajor, int driverMinor,
                                       int* major, int* minor)
{
    // The result exceeds neither the request nor the driver. For a request of 2.1, a 1.4 driver
    // gives 1.4, a 2.0 driver 2.0 and a 4.6 driver 2.1. A requested major of 0 gives 0.0 whatever
    // the driver offers.
    if (requestedMajor == 0) {
        *major = 0;
        *minor = 0;
    } else if (driverMajor < requestedMajor) {
        *major = driverMajor;
        *minor = driverMinor;
    } else if (driverMajor == requestedMajor) {
        *major = requestedMajor;
        *minor = driverMinor < requestedMinor ? driverMinor : requestedMinor;
    } else {
        *major = requestedMajor;
        *minor = requestedMinor;
    }
}

void GLGraphicsDevice::SelectGLVersion(int requestedMajor, int requestedMinor)
{
    int driverMajor = 0;
    int driverMinor = 0;
    if (requestedMajor != 0) {
        const char* text = reinterpret_cast<const char*>(glGetString(GL_VERSION));
        if (!ParseGLVersion(text, &driverMajor, &driverMinor)) {
            ZV_THROW(InvalidOperationException("Unreadable GL_VERSION \"%s\".", text != nullptr ? text : ""));
        }
    }
    ChooseGLVersion(requestedMajor, requestedMinor, driverMajor, driverMinor, &mActiveMajorVersion,
                    &mActiveMinorVersion);
    Logger::WriteLine("Active OpenGL version : %d.%d", mActiveMajorVersion, mActiveMinorVersion);
}

void GLGraphicsDevice::CheckDriver()
{
    GLCapabilities::Require();
    // Stays 0 if the query fails, and then the limit set before is kept.
    GLint side = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &side);
    if (side > 0) {
        SetMaxTextureSize(Size(side, side));
    }
    Logger::WriteLine("    GL_MAX_TEXTURE_SIZE         : %d", static_cast<int>(side));
}

void GLGraphicsDevice::CreateRenderer()
{
    // Stored only once initialized, so a throw leaves mRenderer as it was.
    RefPtr<GLRenderer> renderer = NewObject<GLRenderer>();
    renderer->Initialize();
    mRenderer = renderer;
}

void GLGraphicsDevice::ReleaseRenderer()
{
    mRenderer = nullptr;
}

void GLGraphicsDevice::Finalize()
{
    // The context is held over both releases and let go on either way out.
    OnBeginAccessContext();
    try {
        GraphicsDeviceBase::Finalize();
        ReleaseRenderer();
    } catch (...) {
        OnEndAccessContext();
        throw;
    }
    OnEndAccessContext();
}

IRenderer* GLGraphicsDevice::GetRenderer()
{
    return mRenderer.Get();
}

void GLGraphicsDevice::ResetDevice()
{
    // This just checks that OnLostDevice came first; OnResetDevice is what enables the device
    // again.
    if (mDeviceState != DeviceState::Paused) {
        ZV_THROW(InvalidOperationException("A device is reset only while paused."));
    }
}

void GLGraphicsDevice::OnLostDevice()
{
    mDeviceState = DeviceState::Paused;
}

void GLGraphicsDevice::OnResetDevice()
{
    mDeviceState = DeviceState::Enabled;
}

void GLGraphicsDevice::AttachRenderingThread()
{
    // Comes first, so that a failure leaves the base class call unmade.
    MakeCurrentContext(GetMainRenderingContext());
    GraphicsDeviceBase::AttachRenderingThread();
}

void GLGraphicsDevice::DetachRenderingThread()
{
    // A context is current per thread, so this has to run on the rendering thread itself.
    MakeCurrentContext(nullptr);
    GraphicsDeviceBase::DetachRenderingThread();
}

void GLGraphicsDevice::LockContext()
{
    // The lock comes first because a context can be current on just one thread at a time, and it
    // keeps two borrowing threads apart. A failure gives the lock back, so the caller must not
    // call UnlockContext after an exception.
    mDeviceLock.Lock();
    try {
        OnBeginAccessContext();
    } catch (...) {
        mDeviceLock.Unlock();
        throw;
    }
}

void GLGraphicsDevice::UnlockContext()
{
    // The context is let go before another thread can get the lock and claim it.
    OnEndAccessContext();
    mDeviceLock.Unlock();
}

bool GLGraphicsDevice::IsRenderingThread() const
{
    return GetRenderingThreadId() == Thread::GetCurrentThreadId();
}

void GLGraphicsDevice::OnBeginAccessContext()
{
    // The rendering thread has had its context current since AttachRenderingThread; other threads
    // take the main context.
    if (!IsRenderingThread()) {
        MakeCurrentContext(GetMainContext());
    }
}

void GLGraphicsDevice::OnEndAccessContext() noexcept
{
    if (IsRenderingThread()) {
        return;
    }
    // Runs in destructors: a failure to let go of the context is reported,
    // and the next make-current on this thread replaces it anyway.
    try {
        MakeCurrentContext(nullptr);
    } catch (const Exception& e) {
        Logger::WriteLine(Logger::Error, "Releasing the OpenGL context failed: %s", e.what());
    }
}

RefPtr<ITexture> GLGraphicsDevice::CreateTextureImplement(const Size& size, uint32_t mipLevels,
                                                          TextureFormat format, const void* initialData)
{
    RefPtr<GLTexture> texture = NewObject<GLTexture>(size, format, mipLevels);
    if (initialData != nullptr) {
        // The data is taken as whole rows with no padding. A 256 x 128 texture at 4 bytes a pixel
        // needs 131072 bytes; widening each factor first keeps large sizes from overflowing int.
        const size_t bytes = static_cast<size_t>(Utils::GetTextureFormatByteCount(format)) *
                             static_cast<size_t>(size.width) * static_cast<size_t>(size.height);
        texture->SetSubData(Point(0, 0), initialData, bytes, size);
    }
    return texture;
}

RefPtr<ITexture> GLGraphicsDevice::CreateTexturePlatformLoadingImplement(Stream*, uint32_t, TextureFormat)
{
    // No image decoder of its own: the front end decodes.
    return nullptr;
}

RefPtr<ITexture> GLGraphicsDevice::CreateRenderTargetImplement(uint32_t width, uint32_t height, uint32_t mipLevels,
                                                               TextureFormat format)
{
    return NewObject<GLRenderTargetTexture>(CheckedSize(width, height), format, mipLevels);
}

RefPtr<ITexture> GLGraphicsDevice::CreateDepthBufferImplement(uint32_t width, uint32_t height, TextureFormat format)
{
    return NewObject<GLDepthBuffer>(CheckedSize(width, height), format);
}

RefPtr<IVertexBuffer> GLGraphicsDevice::CreateVertexBufferImplement(const VertexElement* elements,
                                                                    int elementsCount, int vertexCount,
                                                                    const void* data, DeviceResourceUsage usage)
{
    RefPtr<GLVertexBuffer> buffer = NewObject<GLVertexBuffer>();
    // If Create throws, the RefPtr drops the unfinished buffer.
    buffer->Create(elements, elementsCount, vertexCount, data, usage);
    return buffer;
}

RefPtr<IIndexBuffer> GLGraphicsDevice::CreateIndexBufferImplement(int indexCount, const void* initialData,
                                                                  IndexBufferFormat format,
                                                                  DeviceResourceUsage usage)
{
    RefPtr<GLIndexBuffer> buffer = NewObject<GLIndexBuffer>();
    buffer->Create(indexCount, initialData, format, usage);
    return buffer;
}

RefPtr<IShader> GLGraphicsDevice::CreateShaderImplement(const void* textData, size_t byteCount,
                                                        ShaderCompileResult* result)
{
    // Created outside the try block, so that its logs can still be read when Initialize fails.
    RefPtr<GLShader> shader = NewObject<GLShader>();
    try {
        shader->Initialize(this, textData, byteCount);
    } catch (...) {
        // The logs gathered so far tell why an entry did not compile.
        if (result != nullptr) {
            *result = shader->GetCompileResult();
            // The level is set to Error whatever the shader recorded, and the exception still
            // reaches the caller.
            result->Level = ShaderCompileResultLevel::Error;
        }
        throw;
    }
    if (result != nullptr) {
        *result = shader->GetCompileResult();
    }
    return shader;
}

RefPtr<ISwapChain> GLGraphicsDevice::CreateSwapChainImplement(PlatformWindow*)
{
    ZV_THROW(NotImplementedException());
}

}  // namespace Driver
}  // namespace zv
