/*
 * Gives textures a size, a format and CPU access to their pixels on top of a device texture.
 * Without threaded rendering, Lock and Unlock go straight to the device. With it, a normal texture
 * is edited in its CPU surface and uploaded whole on Unlock, while a render target is read back by
 * commands the caller waits for. Both calls need a device texture and branch on the same threading
 * mode and texture type, so an Unlock follows the path of the Lock it ends.
 */
#include "Graphics/Texture.h"

#include "Base/Exception.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/GraphicsManager.h"
#include "Base/Point.h"
#include "Graphics/ReadLockTextureCommand.h"
#include "Graphics/ReadUnlockTextureCommand.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/RenderingThread.h"
#include "Graphics/SetSubDataTextureCommand.h"

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, Texture, tr::ReflectionObject);

Texture::Texture() : mFormat(TextureFormat::Unknown) {}

Texture::~Texture() = default;

// While a device texture exists its answer wins; mSize serves before creation and after the device
// texture has been dropped.
const Size& Texture::GetSize() const
{
    return mDeviceObj ? mDeviceObj->GetSize() : mSize;
}

const Size& Texture::GetRealSize() const
{
    return mDeviceObj ? mDeviceObj->GetRealSize() : mSize;
}

TextureFormat Texture::GetFormat() const
{
    return mDeviceObj ? mDeviceObj->GetTextureFormat() : mFormat;
}

void Texture::SetLockedSurface(Bitmap* bitmap)
{
    mPrimarySurface = bitmap;
}

Driver::ITexture* Texture::GetCheckedDeviceObject() const
{
    if (mDeviceObj.IsNull()) {
        ZV_THROW(InvalidOperationException("The texture has no device texture."));
    }
    return mDeviceObj.Get();
}

void Texture::CheckCreationArguments(const Size& size, TextureFormat format)
{
    // The smallest size accepted is 1 x 1; 0 x 16 throws.
    if (size.width < 1 || size.height < 1) {
        ZV_THROW(ArgumentException("A texture of %d x %d pixels.", size.width, size.height));
    }
    const int value = static_cast<int>(format);
    // Unknown is inside the range, so a texture read from an image can ask for the format to be
    // taken from that image.
    if (value < static_cast<int>(TextureFormat::Unknown) || value > static_cast<int>(TextureFormat::D24S8)) {
        ZV_THROW(ArgumentException("Unknown texture format %d.", value));
    }
}

// Pushes the whole primary list, so commands recorded earlier run along with the caller's, and
// blocks until the list has been reset. Lock depends on that wait: its read command must have run
// before the surface is returned.
void Texture::RunRecordedCommands()
{
    GraphicsManager* manager = GetCheckedManager();
    RenderingThread* thread = manager->GetRenderingThread();
    if (thread == nullptr) {
        ZV_THROW(InvalidOperationException("Threaded rendering without a rendering thread."));
    }
    RenderingCommandList* list = manager->GetPrimaryRenderingCommandList();
    try {
        thread->PushRender(list);
    } catch (const Exception&) {
        // The list is queued all the same; nothing may record into it until
        // the thread has reset it.
        list->WaitForIdle();
        throw;
    }
    // A failure of these very commands is raised here, not at a later push.
    thread->WaitForReset(list);
}

Bitmap* Texture::Lock()
{
    Driver::ITexture* device = GetCheckedDeviceObject();
    if (!GetCheckedManager()->IsThreaded()) {
        return device->Lock();
    }
    switch (device->GetTextureType()) {
    // The surface itself is handed out, without waiting for the rendering thread; the edits reach
    // the device through the upload that Unlock records.
    case Driver::TextureType::Normal:
        if (mPrimarySurface.IsNull() || Utils::TranslatePixelFormat(mFormat) == PixelFormat::Unknown) {
            ZV_THROW(InvalidOperationException("Texture format %d has no CPU layout to lock.",
                                               static_cast<int>(mFormat)));
        }
        return mPrimarySurface.Get();
    case Driver::TextureType::RenderTarget:
        GetCheckedManager()->GetPrimaryRenderingCommandList()->AddCreatedCommand<ReadLockTextureCommand>(this);
        RunRecordedCommands();
        if (mPrimarySurface.IsNull()) {
            ZV_THROW(InvalidOperationException("The rendering thread failed before the render target was read."));
        }
        return mPrimarySurface.Get();
    case Driver::TextureType::DepthBuffer:
        // Callers must expect null here: in threaded mode a depth buffer gives no pixels.
        return nullptr;
    }
    return nullptr;
}

void Texture::Unlock()
{
    Driver::ITexture* device = GetCheckedDeviceObject();
    if (!GetCheckedManager()->IsThreaded()) {
        device->Unlock();
        return;
    }
    switch (device->GetTextureType()) {
    case Driver::TextureType::Normal:
        if (mPrimarySurface.IsNull() || Utils::TranslatePixelFormat(mFormat) == PixelFormat::Unknown) {
            ZV_THROW(InvalidOperationException("Texture format %d has no CPU layout to upload.",
                                               static_cast<int>(mFormat)));
        }
        // The upload covers the full surface from (0, 0), however few pixels were changed.
        GetCheckedManager()->GetPrimaryRenderingCommandList()->AddCreatedCommand<SetSubDataTextureCommand>(
            device, Point(0, 0), mPrimarySurface->GetBitmapBuffer().GetConstData(), mPrimarySurface->GetByteCount(),
            device->GetSize());
        return;
    case Driver::TextureType::RenderTarget:
        GetCheckedManager()->GetPrimaryRenderingCommandList()->AddCreatedCommand<ReadUnlockTextureCommand>(this);
        RunRecordedCommands();
        return;
    case Driver::TextureType::DepthBuffer:
        return;
    }
}

}  // namespace zv
