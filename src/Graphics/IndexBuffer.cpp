/*
 * Keeps a byte copy of the indices in memory beside the device buffer made from it. Lock lends out
 * that copy when the manager is threaded and the device buffer's own memory otherwise, and Unlock
 * carries what was written to the other side. Because the copy is kept current this way,
 * OnChangeDevice can build a new device buffer from it at any time. Each Lock must be paired with
 * an Unlock, since the two share the lent buffer and the flag that tells which memory it covers.
 */
#include "Graphics/IndexBuffer.h"

#include "Base/Exception.h"
#include "BufferUploadCommand.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/Device/IIndexBuffer.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingCommandList.h"

#include <algorithm>

namespace zv {

namespace {

// Bytes per index by format; 0 for a value outside the enumeration.
int StrideOf(IndexBufferFormat format)
{
    static constexpr int Strides[] = {2, 4};
    const int value = static_cast<int>(format);
    // The range test comes before the lookup, so a bad enumeration value never indexes the table.
    return value >= 0 && value < 2 ? Strides[value] : 0;
}

}  // namespace

IndexBuffer::IndexBuffer(GraphicsManager* manager, int indexCount, const void* initialData,
                         IndexBufferFormat format, DeviceResourceUsage usage)
    : mIndexCount(indexCount), mFormat(format), mUsage(usage)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("An index buffer needs a graphics manager."));
    }
    if (indexCount < 1) {
        ZV_THROW(ArgumentException("An index buffer of %d indices.", indexCount));
    }
    // Stops an unknown format before it gives a buffer of zero bytes.
    if (StrideOf(format) == 0) {
        ZV_THROW(ArgumentException("Unknown index format %d.", static_cast<int>(format)));
    }
    // Both factors are widened before they are multiplied: 600000000 indices of four bytes make
    // 2400000000, more than an int holds.
    mBytes.Resize(static_cast<size_t>(indexCount) * static_cast<size_t>(StrideOf(format)), true);
    if (initialData != nullptr) {
        mBytes.Copy(initialData, mBytes.GetSize());
    }
    GraphicsResourceObject::Initialize(manager);
    Driver::IGraphicsDevice* device = manager->GetGraphicsDevice();
    if (device == nullptr) {
        ZV_THROW(InvalidOperationException("The graphics manager has no device."));
    }
    OnChangeDevice(device);
}

IndexBuffer::~IndexBuffer() = default;

RefPtr<IndexBuffer> IndexBuffer::Create(GraphicsManager* manager, int indexCount, const void* initialData,
                                        IndexBufferFormat format, DeviceResourceUsage usage)
{
    return NewObject<IndexBuffer>(manager, indexCount, initialData, format, usage);
}

RefPtr<IndexBuffer> IndexBuffer::Create(int indexCount, const void* initialData, IndexBufferFormat format,
                                        DeviceResourceUsage usage)
{
    return Create(GraphicsManager::GetInstance(nullptr), indexCount, initialData, format, usage);
}

int IndexBuffer::GetIndexStride() const
{
    return StrideOf(mFormat);
}

ByteBuffer* IndexBuffer::Lock()
{
    if (mDeviceObj.IsNull()) {
        ZV_THROW(InvalidOperationException("The index buffer has no device buffer."));
    }
    // A threaded manager means the device is reached through the command list, so the caller
    // writes to the memory copy and Unlock queues the upload.
    if (GetCheckedManager()->IsThreaded()) {
        mLockedBuffer.Attach(mBytes.GetData(), mBytes.GetSize());
        mLockedOnDevice = false;
    } else {
        void* data = nullptr;
        size_t size = 0;
        mDeviceObj->Lock(&data, &size);
        mLockedBuffer.Attach(data, size);
        mLockedOnDevice = true;
    }
    return &mLockedBuffer;
}

void IndexBuffer::Unlock()
{
    if (mDeviceObj.IsNull()) {
        ZV_THROW(InvalidOperationException("The index buffer has no device buffer."));
    }
    // Follows the path that Lock recorded. The data is copied back before the device buffer is
    // unlocked, because the lent pointer is only good until then; the smaller of the two sizes
    // bounds the copy.
    if (mLockedOnDevice) {
        mLockedOnDevice = false;
        mBytes.Copy(mLockedBuffer.GetConstData(), std::min(mBytes.GetSize(), mLockedBuffer.GetSize()));
        mLockedBuffer.Free();
        mDeviceObj->Unlock();
        return;
    }
    mLockedBuffer.Free();
    RenderingCommandList* list = GetCheckedManager()->GetPrimaryRenderingCommandList();
    list->AddCreatedCommand<BufferUploadCommand<Driver::IIndexBuffer>>(mDeviceObj.Get(), mBytes.GetConstData(),
                                                                 mBytes.GetSize());
}

void IndexBuffer::OnChangeDevice(Driver::IGraphicsDevice* device)
{
    // Without a device only the device buffer is dropped. The bytes stay for the next device, and
    // Lock and Unlock throw until one is set.
    if (device == nullptr) {
        mDeviceObj = nullptr;
        return;
    }
    mDeviceObj = RefPtr<Driver::IIndexBuffer>(
        device->CreateIndexBuffer(mIndexCount, mBytes.GetConstData(), mFormat, mUsage), false);
}

}  // namespace zv
