/*
 * Implements a graphics device that makes Null objects in place of real driver resources. The
 * Implement methods and the reset steps first pass their name and arguments as text to
 * OnDriverCall, then do their work. The state starts as Lost and becomes Enabled in Initialize. A
 * reset then runs in a fixed order: OnLostDevice sets Paused, ResetDevice insists on it, and
 * OnResetDevice returns to Enabled.
 */
#include "Graphics/Device/Null/NullGraphicsDevice.h"

#include "Base/Exception.h"
#include "Device/Null/CallText.h"
#include "Device/Null/NullIndexBuffer.h"
#include "Device/Null/NullRenderer.h"
#include "Device/Null/NullShader.h"
#include "Device/Null/NullSwapChain.h"
#include "Device/Null/NullTexture.h"
#include "Device/Null/NullVertexBuffer.h"
#include "Graphics/ShaderCompileResult.h"

namespace zv {
namespace Driver {

NullGraphicsDevice::NullGraphicsDevice(GraphicsAPI api) : mApi(api), mState(DeviceState::Lost) {}

NullGraphicsDevice::~NullGraphicsDevice() = default;

void NullGraphicsDevice::Initialize(const Size& backBufferSize)
{
    // The renderer and the default chain are held by members and do not go through Register, so
    // Finalize has to drop them itself.
    mRenderer = NewObject<NullRenderer>(this);
    mDefaultSwapChain = NewObject<NullSwapChain>(this, backBufferSize);
    mState = DeviceState::Enabled;
}

void NullGraphicsDevice::Finalize()
{
    GraphicsDeviceBase::Finalize();
    // The test lets Finalize run before Initialize or a second time. The targets are released
    // explicitly because another holder could keep the renderer alive after the member is cleared.
    if (mRenderer) {
        static_cast<NullRenderer*>(mRenderer.Get())->ReleaseTargets();
    }
    mRenderer = nullptr;
    mDefaultSwapChain = nullptr;
}

void NullGraphicsDevice::ResetDevice()
{
    // Reported before the state is checked, so a refused reset is reported too.
    OnDriverCall("Device.ResetDevice", "");
    if (mState != DeviceState::Paused) {
        ZV_THROW(InvalidOperationException("A device is reset only while paused."));
    }
}

void NullGraphicsDevice::OnLostDevice()
{
    OnDriverCall("Device.OnLostDevice", "");
    mState = DeviceState::Paused;
}

void NullGraphicsDevice::OnResetDevice()
{
    OnDriverCall("Device.OnResetDevice", "");
    mState = DeviceState::Enabled;
}

void NullGraphicsDevice::LockContext()
{
    // Each LockContext needs a matching UnlockContext, since the lock stays held after this
    // returns.
    GetContextLock().Lock();
}

void NullGraphicsDevice::UnlockContext()
{
    GetContextLock().Unlock();
}

// Both texts are dropped here, though callers build them each time: a 64 x 32 texture with one
// level yields "64, 32, 1, " followed by the format's number.
void NullGraphicsDevice::OnDriverCall(const char*, const std::string&) {}

RefPtr<IVertexBuffer> NullGraphicsDevice::CreateVertexBufferImplement(const VertexElement* elements,
                                                                      int elementsCount, int vertexCount,
                                                                      const void* data, DeviceResourceUsage usage)
{
    OnDriverCall("Device.CreateVertexBuffer", detail::CallText(elementsCount, vertexCount, usage));
    return NewObject<NullVertexBuffer>(this, elements, elementsCount, vertexCount, data, usage);
}

RefPtr<IIndexBuffer> NullGraphicsDevice::CreateIndexBufferImplement(int indexCount, const void* initialData,
                                                                    IndexBufferFormat format,
                                                                    DeviceResourceUsage usage)
{
    OnDriverCall("Device.CreateIndexBuffer", detail::CallText(indexCount, format, usage));
    return NewObject<NullIndexBuffer>(this, indexCount, initialData, format, usage);
}

RefPtr<ITexture> NullGraphicsDevice::CreateTextureImplement(const Size& size, uint32_t mipLevels,
                                                            TextureFormat format, const void* initialData)
{
    OnDriverCall("Device.CreateTexture", detail::CallText(size.width, size.height, mipLevels, format));
    return MakeTexture(size, format, initialData);
}

// Creates the texture without reporting a call, as CreateTextureImplement has done that already.
// The mip level count appears only in that report and does not reach the texture. The real size
// comes from GetTextureRealSize and may differ from the asked one.
RefPtr<ITexture> NullGraphicsDevice::MakeTexture(const Size& size, TextureFormat format, const void* initialData)
{
    return NewObject<NullTexture>(this, TextureType::Normal, size, format, initialData, false,
                                  GetTextureRealSize(size));
}

RefPtr<ITexture> NullGraphicsDevice::CreateTexturePlatformLoadingImplement(Stream*, uint32_t mipLevels,
                                                                           TextureFormat format)
{
    OnDriverCall("Device.CreateTexturePlatformLoading", detail::CallText(mipLevels, format));
    // The stream is not read. Register passes the null on, so CreateTexturePlatformLoading returns
    // null on this device and its caller must be ready for that.
    return nullptr;
}

namespace {

// Size holds ints, so a side of 0x80000000 would turn negative. Sides up to 2147483647 pass, zero
// included.
Size CheckedSize(uint32_t width, uint32_t height)
{
    constexpr uint32_t MaxSide = 0x7FFFFFFF;
    if (width > MaxSide || height > MaxSide) {
        ZV_THROW(ArgumentException("A surface of %u x %u pixels.", width, height));
    }
    return Size(static_cast<int>(width), static_cast<int>(height));
}

}  // namespace

RefPtr<ITexture> NullGraphicsDevice::CreateRenderTargetImplement(uint32_t width, uint32_t height,
                                                                 uint32_t mipLevels, TextureFormat format)
{
    // The report comes before CheckedSize can throw, so a refused size is still reported.
    OnDriverCall("Device.CreateRenderTarget", detail::CallText(width, height, mipLevels, format));
    return NewObject<NullTexture>(this, TextureType::RenderTarget, CheckedSize(width, height), format, nullptr);
}

RefPtr<ITexture> NullGraphicsDevice::CreateDepthBufferImplement(uint32_t width, uint32_t height,
                                                                TextureFormat format)
{
    OnDriverCall("Device.CreateDepthBuffer", detail::CallText(width, height, format));
    return NewObject<NullTexture>(this, TextureType::DepthBuffer, CheckedSize(width, height), format, nullptr);
}

RefPtr<IShader> NullGraphicsDevice::CreateShaderImplement(const void* textData, size_t byteCount,
                                                          ShaderCompileResult* result)
{
    OnDriverCall("Device.CreateShader", detail::CallText(byteCount));
    // Empty text is the one failure here; other text is accepted without being parsed. The caller
    // gets a null shader and, if it passed a result, the error in it.
    if (textData == nullptr || byteCount == 0) {
        if (result != nullptr) {
            result->Level = ShaderCompileResultLevel::Error;
            result->Message = "The effect text is empty.";
        }
        return nullptr;
    }
    if (result != nullptr) {
        result->Level = ShaderCompileResultLevel::Success;
        result->Message = "";
    }
    return NewObject<NullShader>(this);
}

RefPtr<ISwapChain> NullGraphicsDevice::CreateSwapChainImplement(PlatformWindow* window)
{
    OnDriverCall("Device.CreateSwapChain", detail::CallText(static_cast<const void*>(window)));
    // A new chain takes its size from the default chain's back buffer, not from the window. Before
    // Initialize and after Finalize there is no default chain, and a default-constructed Size is
    // used.
    const Size size = mDefaultSwapChain ? mDefaultSwapChain->GetBackBuffer()->GetSize() : Size();
    return NewObject<NullSwapChain>(this, size);
}

}  // namespace Driver
}  // namespace zv
