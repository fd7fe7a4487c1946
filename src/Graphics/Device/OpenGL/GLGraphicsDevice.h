#pragma once

#include "Base/RefPtr.h"
#include "Graphics/Device/DeviceState.h"
#include "Graphics/Device/GraphicsDeviceBase.h"
#include "Platform/PlatformWindow.h"
#include "Threading/Mutex.h"

#include <cstdint>

namespace zv {

namespace Driver {

class GLContext;
class GLRenderer;

// The OpenGL device of either window system. It decides which context is
// current on which thread: the main context for creation on any thread
// but the rendering thread, the main rendering context on the thread that
// renders. Every context shares its objects with the main context.
class GLGraphicsDevice : public GraphicsDeviceBase
{
public:
    struct ConfigData
    {
        PlatformWindow* MainWindow = nullptr;
        // 0 asks for a context made the legacy way, without a version.
        int32_t OpenGLMajorVersion = 3;
        int32_t OpenGLMinorVersion = 1;
    };

    GLGraphicsDevice();
    ~GLGraphicsDevice() override;

    void Finalize() override;
    bool IsStandalone() const override { return true; }
    GraphicsAPI GetGraphicsAPI() const override { return GraphicsAPI::OpenGL; }
    IRenderer* GetRenderer() override;
    DeviceState GetDeviceState() const override { return mDeviceState; }
    void ResetDevice() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    void AttachRenderingThread() override;
    void DetachRenderingThread() override;
    void LockContext() override;
    void UnlockContext() override;

    // Null makes no context current on the calling thread.
    virtual void MakeCurrentContext(GLContext* context) = 0;
    virtual GLContext* GetMainContext() = 0;
    virtual GLContext* GetMainRenderingContext() = 0;

    GLRenderer* GetGLRenderer() { return mRenderer.Get(); }
    PlatformWindow* GetMainWindow() { return mMainWindow.Get(); }
    int GetActiveMajorVersion() const { return mActiveMajorVersion; }
    int GetActiveMinorVersion() const { return mActiveMinorVersion; }

    // The leading "major.minor" numbers of a GL_VERSION text; false when
    // the text does not start with them.
    static bool ParseGLVersion(const char* text, int* major, int* minor);
    // The lower of the requested and the driver's version; a request of
    // major 0 stays 0.0.
    static void ChooseGLVersion(int requestedMajor, int requestedMinor, int driverMajor, int driverMinor,
                                int* major, int* minor);

protected:
    // Keeps the window and enables the device.
    void Initialize(const ConfigData& configData);
    // Reads the current context's GL_VERSION.
    void SelectGLVersion(int requestedMajor, int requestedMinor);
    // Once GLEW has started on the current context: refuses a driver that
    // lacks an entry point the device calls, and reads its limits.
    void CheckDriver();
    // Creates the renderer; the main context is current.
    void CreateRenderer();
    void ReleaseRenderer();

    RefPtr<ITexture> CreateTextureImplement(const Size& size, uint32_t mipLevels, TextureFormat format,
                                            const void* initialData) override;
    RefPtr<ITexture> CreateTexturePlatformLoadingImplement(Stream* stream, uint32_t mipLevels,
                                                           TextureFormat format) override;
    RefPtr<ITexture> CreateRenderTargetImplement(uint32_t width, uint32_t height, uint32_t mipLevels,
                                                 TextureFormat format) override;
    RefPtr<ITexture> CreateDepthBufferImplement(uint32_t width, uint32_t height, TextureFormat format) override;
    RefPtr<IVertexBuffer> CreateVertexBufferImplement(const VertexElement* elements, int elementsCount,
                                                      int vertexCount, const void* data,
                                                      DeviceResourceUsage usage) override;
    RefPtr<IIndexBuffer> CreateIndexBufferImplement(int indexCount, const void* initialData,
                                                    IndexBufferFormat format, DeviceResourceUsage usage) override;
    RefPtr<IShader> CreateShaderImplement(const void* textData, size_t byteCount,
                                          ShaderCompileResult* result) override;
    RefPtr<ISwapChain> CreateSwapChainImplement(PlatformWindow* window) override;
    void OnBeginAccessContext() override;
    void OnEndAccessContext() noexcept override;

private:
    bool IsRenderingThread() const;

    DeviceState mDeviceState;
    RefPtr<PlatformWindow> mMainWindow;
    RefPtr<GLRenderer> mRenderer;
    int mActiveMajorVersion;
    int mActiveMinorVersion;
    Mutex mDeviceLock;
};

}  // namespace Driver
}  // namespace zv
