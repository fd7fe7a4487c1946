#pragma once

#include "Base/RefPtr.h"
#include "Graphics/Device/GraphicsDeviceBase.h"

#include <string>

namespace zv {
namespace Driver {

class IRenderer;
class ISwapChain;

// A device that draws nothing: its objects keep their sizes, formats and
// bytes, and every driver call passes through OnDriverCall, so that a
// subclass can watch the calls or make one of them fail.
class NullGraphicsDevice : public GraphicsDeviceBase
{
public:
    explicit NullGraphicsDevice(GraphicsAPI api = GraphicsAPI::OpenGL);
    ~NullGraphicsDevice() override;

    // Creates the renderer and the default swap chain of backBufferSize;
    // the device is Enabled afterwards.
    void Initialize(const Size& backBufferSize);

    void Finalize() override;
    bool IsStandalone() const override { return true; }
    GraphicsAPI GetGraphicsAPI() const override { return mApi; }
    ISwapChain* GetDefaultSwapChain() override { return mDefaultSwapChain.Get(); }
    IRenderer* GetRenderer() override { return mRenderer.Get(); }
    DeviceState GetDeviceState() const override { return mState; }
    void ResetDevice() override;
    void OnLostDevice() override;
    void OnResetDevice() override;
    void LockContext() override;
    void UnlockContext() override;

    // Every operation of the device and its objects calls this first, with
    // the operation's name ("Renderer.Clear") and its arguments as text.
    virtual void OnDriverCall(const char* name, const std::string& arguments);
    // Called by a swap chain after it presented, before the collection.
    virtual void OnPresented() {}

protected:
    RefPtr<IVertexBuffer> CreateVertexBufferImplement(const VertexElement* elements, int elementsCount,
                                                      int vertexCount, const void* data,
                                                      DeviceResourceUsage usage) override;
    RefPtr<IIndexBuffer> CreateIndexBufferImplement(int indexCount, const void* initialData, IndexBufferFormat format,
                                                    DeviceResourceUsage usage) override;
    RefPtr<ITexture> CreateTextureImplement(const Size& size, uint32_t mipLevels, TextureFormat format,
                                            const void* initialData) override;
    // The null device has no image loader of its own, as OpenGL has none.
    RefPtr<ITexture> CreateTexturePlatformLoadingImplement(Stream* stream, uint32_t mipLevels,
                                                           TextureFormat format) override;
    RefPtr<ITexture> CreateRenderTargetImplement(uint32_t width, uint32_t height, uint32_t mipLevels,
                                                 TextureFormat format) override;
    RefPtr<ITexture> CreateDepthBufferImplement(uint32_t width, uint32_t height, TextureFormat format) override;
    // An empty text does not compile: empty holder, Error result.
    RefPtr<IShader> CreateShaderImplement(const void* textData, size_t byteCount,
                                          ShaderCompileResult* result) override;
    RefPtr<ISwapChain> CreateSwapChainImplement(PlatformWindow* window) override;

    void SetDeviceState(DeviceState state) { mState = state; }
    // A Normal texture over the given pixels, for subclasses that decode.
    RefPtr<ITexture> MakeTexture(const Size& size, TextureFormat format, const void* initialData);
    // The size a normal texture of size is stored at; the size itself here.
    virtual Size GetTextureRealSize(const Size& size) const { return size; }

private:
    GraphicsAPI mApi;
    DeviceState mState;
    RefPtr<IRenderer> mRenderer;
    RefPtr<ISwapChain> mDefaultSwapChain;
};

}  // namespace Driver
}  // namespace zv
