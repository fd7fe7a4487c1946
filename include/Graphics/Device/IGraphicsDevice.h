#pragma once

#include "Base/RefObject.h"
#include "Base/Size.h"
#include "Graphics/DeviceResourceUsage.h"
#include "Graphics/Device/DeviceState.h"
#include "Graphics/GraphicsAPI.h"
#include "Graphics/IndexBufferFormat.h"
#include "Graphics/TextureFormat.h"

#include <cstddef>
#include <cstdint>

namespace zv {

class PlatformWindow;
class Stream;
struct ShaderCompileResult;
struct VertexElement;

namespace Driver {

class IIndexBuffer;
class IRenderer;
class IShader;
class ISwapChain;
class ITexture;
class IVertexBuffer;

// A device of one back end. The creation operations return a pointer that
// carries one reference for the caller; the getters borrow.
class IGraphicsDevice : public RefObject
{
public:
    // Releases every device object, then the renderer and the default swap
    // chain; the device cannot draw afterwards.
    virtual void Finalize() = 0;
    virtual bool IsStandalone() const = 0;
    virtual GraphicsAPI GetGraphicsAPI() const = 0;
    virtual ISwapChain* GetDefaultSwapChain() = 0;
    virtual IRenderer* GetRenderer() = 0;
    virtual IVertexBuffer* CreateVertexBuffer(const VertexElement* elements, int elementsCount, int vertexCount,
                                              const void* data, DeviceResourceUsage usage) = 0;
    virtual IIndexBuffer* CreateIndexBuffer(int indexCount, const void* initialData, IndexBufferFormat format,
                                            DeviceResourceUsage usage) = 0;
    virtual ITexture* CreateTexture(const Size& size, uint32_t mipLevels, TextureFormat format,
                                    const void* initialData) = 0;
    // Null when the back end has no image loader of its own.
    virtual ITexture* CreateTexturePlatformLoading(Stream* stream, uint32_t mipLevels, TextureFormat format) = 0;
    virtual ITexture* CreateRenderTarget(uint32_t width, uint32_t height, uint32_t mipLevels,
                                         TextureFormat format) = 0;
    virtual ITexture* CreateDepthBuffer(uint32_t width, uint32_t height, TextureFormat format) = 0;
    // May return null with an Error result.
    virtual IShader* CreateShader(const void* textData, size_t byteCount, ShaderCompileResult* result) = 0;
    virtual ISwapChain* CreateSwapChain(PlatformWindow* window) = 0;
    // The largest texture the device makes, each side on its own.
    virtual Size GetMaxTextureSize() const = 0;
    virtual DeviceState GetDeviceState() const = 0;
    // Only in state Paused; zv::InvalidOperationException otherwise.
    virtual void ResetDevice() = 0;
    virtual void OnLostDevice() = 0;
    virtual void OnResetDevice() = 0;
    virtual void AttachRenderingThread() = 0;
    virtual void DetachRenderingThread() = 0;
    virtual void LockContext() = 0;
    virtual void UnlockContext() = 0;
};

}  // namespace Driver
}  // namespace zv
