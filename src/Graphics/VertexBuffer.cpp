/*
 * Holds vertices in a device buffer together with a CPU copy of the same bytes, from which the
 * device buffer is built again when the device changes. Lock exposes the CPU copy in threaded mode
 * and the device's memory otherwise; Unlock then brings the other side up to date, by a recorded
 * upload or by copying back. Each Lock needs its Unlock, or the two sides drift apart and a new
 * device starts from old vertices.
 */
#include "Graphics/VertexBuffer.h"

#include "Base/Exception.h"
#include "BufferUploadCommand.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingCommandList.h"

#include <algorithm>
#include <limits>

namespace zv {

VertexBuffer::VertexBuffer(GraphicsManager* manager, const VertexElement* elements, int elementCount,
                           int vertexCount, const void* initialData, DeviceResourceUsage usage)
    : mVertexCount(vertexCount), mUsage(usage)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("A vertex buffer needs a graphics manager."));
    }
    if (elements == nullptr || elementCount < 1 || vertexCount < 1) {
        ZV_THROW(ArgumentException("A vertex buffer of %d elements and %d vertices.", elementCount, vertexCount));
    }
    const size_t stride = static_cast<size_t>(VertexElement::GetVertexStride(elements, elementCount));
    // The stride is 0 when no element has a known type. The division tests whether stride times
    // vertexCount would overflow without computing the product.
    if (stride == 0 || static_cast<size_t>(vertexCount) > std::numeric_limits<size_t>::max() / stride) {
        ZV_THROW(ArgumentException("A vertex layout of %zu bytes for %d vertices.", stride, vertexCount));
    }
    mVertexElements.Reserve(elementCount);
    for (int i = 0; i < elementCount; ++i) {
        mVertexElements.Add(elements[i]);
    }
    mBytes.Resize(stride * static_cast<size_t>(vertexCount), true);
    if (initialData != nullptr) {
        // Reads the full buffer size, so initialData must cover every vertex: three vertices of
        // Float3 plus Color take 3 * 16 = 48 bytes.
        mBytes.Copy(initialData, mBytes.GetSize());
    }
    GraphicsResourceObject::Initialize(manager);
    Driver::IGraphicsDevice* device = manager->GetGraphicsDevice();
    if (device == nullptr) {
        ZV_THROW(InvalidOperationException("The graphics manager has no device."));
    }
    // Needs the elements and mBytes filled in, as the device buffer is created from both.
    OnChangeDevice(device);
}

VertexBuffer::~VertexBuffer() = default;

RefPtr<VertexBuffer> VertexBuffer::Create(GraphicsManager* manager, const VertexElement* elements, int elementCount,
                                          int vertexCount, const void* initialData, DeviceResourceUsage usage)
{
    return NewObject<VertexBuffer>(manager, elements, elementCount, vertexCount, initialData, usage);
}

RefPtr<VertexBuffer> VertexBuffer::Create(const VertexElement* elements, int elementCount, int vertexCount,
                                          const void* initialData, DeviceResourceUsage usage)
{
    // A missing default manager arrives as null and is refused by the constructor.
    return Create(GraphicsManager::GetInstance(nullptr), elements, elementCount, vertexCount, initialData, usage);
}

ByteBuffer* VertexBuffer::Lock()
{
    if (mDeviceObj.IsNull()) {
        ZV_THROW(InvalidOperationException("The vertex buffer has no device buffer."));
    }
    if (GetCheckedManager()->IsThreaded()) {
        // The caller edits mBytes directly, so nothing needs copying back on Unlock.
        mLockedBuffer.Attach(mBytes.GetData(), mBytes.GetSize());
        mLockedOnDevice = false;
    } else {
        mLockedBuffer.Attach(mDeviceObj->Lock(), mDeviceObj->GetByteCount());
        // Remembered so that Unlock takes the matching path.
        mLockedOnDevice = true;
    }
    return &mLockedBuffer;
}

void VertexBuffer::Unlock()
{
    if (mDeviceObj.IsNull()) {
        ZV_THROW(InvalidOperationException("The vertex buffer has no device buffer."));
    }
    if (mLockedOnDevice) {
        mLockedOnDevice = false;
        // Copied while the device memory is still locked, because the pointer must not be read
        // after the device's Unlock. The smaller size bounds the copy in case the two buffers
        // differ.
        mBytes.Copy(mLockedBuffer.GetConstData(), std::min(mBytes.GetSize(), mLockedBuffer.GetSize()));
        mLockedBuffer.Free();
        mDeviceObj->Unlock();
        return;
    }
    mLockedBuffer.Free();
    RenderingCommandList* list = GetCheckedManager()->GetPrimaryRenderingCommandList();
    // Records the upload of the whole buffer, whatever part was edited.
    list->AddCreatedCommand<BufferUploadCommand<Driver::IVertexBuffer>>(mDeviceObj.Get(), mBytes.GetConstData(),
                                                                 mBytes.GetSize());
}

void VertexBuffer::OnChangeDevice(Driver::IGraphicsDevice* device)
{
    if (device == nullptr) {
        mDeviceObj = nullptr;
        return;
    }
    // The initial bytes come from mBytes, so edits that have been unlocked carry over to the new
    // device.
    mDeviceObj = RefPtr<Driver::IVertexBuffer>(
        device->CreateVertexBuffer(&mVertexElements[0], mVertexElements.GetCount(), mVertexCount,
                                   mBytes.GetConstData(), mUsage),
        false);
}

}  // namespace zv
