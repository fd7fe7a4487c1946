#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/Device/IIndexBuffer.h"
#include "Graphics/Device/IShader.h"
#include "Graphics/Device/ISwapChain.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Threading/Mutex.h"

#include <atomic>
#include <cstdint>

namespace zv {
namespace Driver {

class ScopedAccessContext;

// What both back ends share: the rendering thread's identity, the list of
// every object created through the device, and the context lock under
// which objects are created. The creation operations are locked wrappers
// around the back end's hooks; registration is theirs alone.
//
// Lock order: the context lock before the list lock.
class GraphicsDeviceBase : public IGraphicsDevice
{
public:
    GraphicsDeviceBase();
    ~GraphicsDeviceBase() override;

    void Finalize() override;
    IVertexBuffer* CreateVertexBuffer(const VertexElement* elements, int elementsCount, int vertexCount,
                                      const void* data, DeviceResourceUsage usage) override;
    IIndexBuffer* CreateIndexBuffer(int indexCount, const void* initialData, IndexBufferFormat format,
                                    DeviceResourceUsage usage) override;
    ITexture* CreateTexture(const Size& size, uint32_t mipLevels, TextureFormat format,
                            const void* initialData) override;
    ITexture* CreateTexturePlatformLoading(Stream* stream, uint32_t mipLevels, TextureFormat format) override;
    ITexture* CreateRenderTarget(uint32_t width, uint32_t height, uint32_t mipLevels, TextureFormat format) override;
    ITexture* CreateDepthBuffer(uint32_t width, uint32_t height, TextureFormat format) override;
    IShader* CreateShader(const void* textData, size_t byteCount, ShaderCompileResult* result) override;
    ISwapChain* CreateSwapChain(PlatformWindow* window) override;
    // zv::InvalidOperationException when a thread is attached already.
    void AttachRenderingThread() override;
    // zv::InvalidOperationException when none is attached.
    void DetachRenderingThread() override;

    // Registers obj with one reference of the list's own.
    void AddDeviceResource(IDeviceObject* obj);
    // Releases the objects that only the list still holds; run after every
    // present.
    void GCDeviceResource();

    // A back end that reads no limit of its own keeps DefaultMaxTextureSide.
    Size GetMaxTextureSize() const override { return mMaxTextureSize; }

    uint32_t GetRenderingThreadId() const { return mRenderingThreadId.load(); }
    int GetDeviceObjectCount();

protected:
    virtual RefPtr<IVertexBuffer> CreateVertexBufferImplement(const VertexElement* elements, int elementsCount,
                                                              int vertexCount, const void* data,
                                                              DeviceResourceUsage usage) = 0;
    virtual RefPtr<IIndexBuffer> CreateIndexBufferImplement(int indexCount, const void* initialData,
                                                            IndexBufferFormat format, DeviceResourceUsage usage) = 0;
    virtual RefPtr<ITexture> CreateTextureImplement(const Size& size, uint32_t mipLevels, TextureFormat format,
                                                    const void* initialData) = 0;
    // May return an empty holder.
    virtual RefPtr<ITexture> CreateTexturePlatformLoadingImplement(Stream* stream, uint32_t mipLevels,
                                                                   TextureFormat format) = 0;
    virtual RefPtr<ITexture> CreateRenderTargetImplement(uint32_t width, uint32_t height, uint32_t mipLevels,
                                                         TextureFormat format) = 0;
    virtual RefPtr<ITexture> CreateDepthBufferImplement(uint32_t width, uint32_t height, TextureFormat format) = 0;
    // An empty holder on a compile error.
    virtual RefPtr<IShader> CreateShaderImplement(const void* textData, size_t byteCount,
                                                  ShaderCompileResult* result) = 0;
    virtual RefPtr<ISwapChain> CreateSwapChainImplement(PlatformWindow* window) = 0;
    // Called right after the context lock is taken and right before it is
    // released. The end runs in a destructor, so it must not throw.
    virtual void OnBeginAccessContext() {}
    virtual void OnEndAccessContext() noexcept {}

    // The back ends' lost and reset walks run on the main thread while the
    // rendering thread is idle, without the list lock.
    Array<IDeviceObject*>& GetDeviceObjects() { return mDeviceObjects; }
    // The back ends set what their device reports while it starts.
    void SetMaxTextureSize(const Size& size) { mMaxTextureSize = size; }
    Mutex& GetContextLock() { return mContextLock; }

private:
    friend class ScopedAccessContext;

    template<typename T>
    T* Register(RefPtr<T> object);

    static constexpr int DefaultMaxTextureSide = 16384;

    Size mMaxTextureSize{DefaultMaxTextureSide, DefaultMaxTextureSide};
    // Written only by the rendering thread on itself, read anywhere.
    std::atomic<uint32_t> mRenderingThreadId;
    Array<IDeviceObject*> mDeviceObjects;  // guarded by mListLock
    Mutex mListLock;
    Mutex mContextLock;
};

}  // namespace Driver
}  // namespace zv
