/*
 * Keeps vertex data in main memory, sized from the stride of the element layout times the vertex
 * count, and reports buffer calls to the device. Partial updates and locks reach the same bytes
 * that the constructor allocated.
 */
#include "Device/Null/NullVertexBuffer.h"

#include "Base/Exception.h"
#include "Device/Null/CallText.h"
#include "Graphics/Device/Null/NullGraphicsDevice.h"

#include <limits>

namespace zv {
namespace Driver {

NullVertexBuffer::NullVertexBuffer(NullGraphicsDevice* device, const VertexElement* elements, int elementsCount,
                                   int vertexCount, const void* data, DeviceResourceUsage usage)
    : mDevice(device), mVertexCount(vertexCount), mUsage(usage)
{
    // A null element pointer passes only with a count of zero.
    if (elementsCount < 0 || vertexCount < 0 || (elementsCount > 0 && elements == nullptr)) {
        ZV_THROW(ArgumentException("A vertex buffer of %d elements and %d vertices.", elementsCount, vertexCount));
    }
    // The layout is copied, so the caller's array need not outlive the constructor.
    for (int i = 0; i < elementsCount; ++i) {
        mElements.Add(elements[i]);
    }
    const size_t stride = static_cast<size_t>(VertexElement::GetVertexStride(elements, elementsCount));
    // Testing by division catches a product that would wrap round and leave the buffer too small.
    // For ordinary values, a stride of 24 and 3 vertices give 72 bytes; a zero stride gives an
    // empty buffer and skips the copy.
    if (stride != 0 && static_cast<size_t>(vertexCount) > std::numeric_limits<size_t>::max() / stride) {
        ZV_THROW(OverflowException());
    }
    mBytes.Resize(stride * static_cast<size_t>(vertexCount), true);
    if (data != nullptr && !mBytes.IsEmpty()) {
        mBytes.Copy(data, mBytes.GetSize());
    }
}

void NullVertexBuffer::OnLostDevice()
{
    mDevice->OnDriverCall("VertexBuffer.OnLostDevice", "");
}

void NullVertexBuffer::OnResetDevice()
{
    mDevice->OnDriverCall("VertexBuffer.OnResetDevice", "");
}

void NullVertexBuffer::SetSubData(size_t offset, const void* data, size_t dataBytes)
{
    mDevice->OnDriverCall("VertexBuffer.SetSubData", detail::CallText(offset, dataBytes));
    mBytes.Copy(offset, data, dataBytes);
}

void* NullVertexBuffer::Lock()
{
    mDevice->OnDriverCall("VertexBuffer.Lock", "");
    // Hands out the storage itself, so writes take effect at once and Unlock has nothing to copy
    // back.
    return mBytes.GetData();
}

void NullVertexBuffer::Unlock()
{
    mDevice->OnDriverCall("VertexBuffer.Unlock", "");
}

}  // namespace Driver
}  // namespace zv
