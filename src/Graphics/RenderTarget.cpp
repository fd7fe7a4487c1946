/*
 * Manages a device texture that can be drawn into, in two kinds. An ordinary target creates its
 * own texture and creates it again for a new device from the stored size, mip count and format.
 * The default back buffer never creates one: it starts empty and holds a texture handed to it
 * between attaching and detaching.
 */
#include "Graphics/RenderTarget.h"

#include "Base/Exception.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/GraphicsManager.h"

namespace zv {

RenderTarget::RenderTarget() = default;

RenderTarget::~RenderTarget() = default;

RefPtr<RenderTarget> RenderTarget::Create(const Size& size, TextureFormat format, int mipLevels)
{
    GraphicsManager* manager = GraphicsManager::GetInstance(nullptr);
    if (manager == nullptr) {
        ZV_THROW(InvalidOperationException("No graphics manager exists."));
    }
    RefPtr<RenderTarget> target = NewObject<RenderTarget>();
    target->Initialize(manager, size, mipLevels, format);
    return target;
}

void RenderTarget::Initialize(GraphicsManager* manager, const Size& size, int mipLevels, TextureFormat format)
{
    // Checked first, so bad arguments are refused before the object is tied to the manager.
    CheckCreationArguments(size, format);
    GraphicsResourceObject::Initialize(manager);
    // Stored because OnChangeDevice has only these values to rebuild the texture from.
    mSize = size;
    mMipLevels = mipLevels;
    mFormat = format;
    Driver::IGraphicsDevice* device = manager->GetGraphicsDevice();
    if (device == nullptr) {
        ZV_THROW(InvalidOperationException("The graphics manager has no device."));
    }
    mDeviceObj = RefPtr<Driver::ITexture>(
        device->CreateRenderTarget(static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height),
                                   static_cast<uint32_t>(mipLevels), format),
        false);
}

void RenderTarget::InitializeDefaultBackBuffer(GraphicsManager* manager, bool isDefaultBackBuffer)
{
    GraphicsResourceObject::Initialize(manager);
    mIsDefaultBackBuffer = isDefaultBackBuffer;
}

void RenderTarget::AttachDefaultBackBuffer(Driver::ITexture* texture)
{
    // A second attach without a detach in between throws, so a texture still held is not replaced
    // unnoticed.
    if (!mIsDefaultBackBuffer || mDeviceObj) {
        ZV_THROW(InvalidOperationException("Only an empty default back buffer takes a device texture."));
    }
    if (texture == nullptr) {
        ZV_THROW(ArgumentException("A null back-buffer texture."));
    }
    mDeviceObj = texture;
    // Size and format follow the attached texture, and they keep these values after a detach.
    mSize = texture->GetSize();
    mFormat = texture->GetTextureFormat();
}

void RenderTarget::DetachDefaultBackBuffer()
{
    if (!mIsDefaultBackBuffer || mDeviceObj.IsNull()) {
        ZV_THROW(InvalidOperationException("Only an attached default back buffer can be detached."));
    }
    mDeviceObj = nullptr;
}

void RenderTarget::OnChangeDevice(Driver::IGraphicsDevice* device)
{
    // Tested before the back-buffer case, so losing the device releases that texture as well and
    // leaves the back buffer ready for a new attach.
    if (device == nullptr) {
        mDeviceObj = nullptr;
        return;
    }
    if (mIsDefaultBackBuffer) {
        return;
    }
    // This is a new texture; the contents of the old one are not copied over.
    mDeviceObj = RefPtr<Driver::ITexture>(
        device->CreateRenderTarget(static_cast<uint32_t>(mSize.width), static_cast<uint32_t>(mSize.height),
                                   static_cast<uint32_t>(mMipLevels), mFormat),
        false);
}

}  // namespace zv
