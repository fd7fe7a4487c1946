/*
 * Creates a depth buffer on the current graphics manager and ties it to a driver texture. Create
 * makes the object, and Initialize checks the arguments, registers with the manager and asks its
 * device for the texture. OnChangeDevice can run again later, building a new texture from the
 * stored size and format.
 */
#include "Graphics/DepthBuffer.h"

#include "Base/Exception.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/GraphicsManager.h"

namespace zv {

DepthBuffer::DepthBuffer() = default;

DepthBuffer::~DepthBuffer() = default;

RefPtr<DepthBuffer> DepthBuffer::Create(const Size& size, TextureFormat format)
{
    GraphicsManager* manager = GraphicsManager::GetInstance(nullptr);
    if (manager == nullptr) {
        ZV_THROW(InvalidOperationException("No graphics manager exists."));
    }
    RefPtr<DepthBuffer> buffer = NewObject<DepthBuffer>();
    buffer->Initialize(manager, size, format);
    return buffer;
}

void DepthBuffer::Initialize(GraphicsManager* manager, const Size& size, TextureFormat format)
{
    CheckCreationArguments(size, format);
    GraphicsResourceObject::Initialize(manager);
    // Size and format must be stored before OnChangeDevice, which reads them.
    mSize = size;
    mFormat = format;
    OnChangeDevice(manager->GetGraphicsDevice());
    // OnChangeDevice accepts a null device and just drops the texture; during creation that counts
    // as an error.
    if (mDeviceObj.IsNull()) {
        ZV_THROW(InvalidOperationException("The graphics manager has no device."));
    }
}

void DepthBuffer::OnChangeDevice(Driver::IGraphicsDevice* device)
{
    if (device == nullptr) {
        mDeviceObj = nullptr;
        return;
    }
    mDeviceObj = RefPtr<Driver::ITexture>(
        device->CreateDepthBuffer(static_cast<uint32_t>(mSize.width), static_cast<uint32_t>(mSize.height), mFormat),
        false);
}

}  // namespace zv
