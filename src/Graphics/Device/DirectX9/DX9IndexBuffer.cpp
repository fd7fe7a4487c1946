/*
 * Keeps indices in one of two places: a managed-pool Direct3D buffer for static usage, or plain
 * heap memory for dynamic usage. Create makes that choice once and fixes the element size and
 * count. Lock, Unlock and SetSubData then work on whichever storage exists, with SetSubData going
 * through the other two.
 */
#include "Device/DirectX9/DX9IndexBuffer.h"

#include "Device/DirectX9/DX9Check.h"
#include "Device/DirectX9/DX9GraphicsDevice.h"

#include <algorithm>
#include <cstring>

namespace zv {
namespace Driver {

DX9IndexBuffer::~DX9IndexBuffer()
{
    ReleaseCom(mBuffer);
}

void DX9IndexBuffer::Create(DX9GraphicsDevice* device, int indexCount, const void* initialData,
                            IndexBufferFormat format, DeviceResourceUsage usage)
{
    // The upper limit keeps the byte count within a signed 32-bit range: 0x1FFFFFFF indices of 4
    // bytes are 0x7FFFFFFC bytes.
    if (indexCount <= 0 || indexCount > 0x1FFFFFFF) {
        ZV_THROW(ArgumentException("An index buffer of %d indices.", indexCount));
    }
    mDevice = device;
    mFormat = format;
    mIndexCount = indexCount;
    mIndexSize = format == IndexBufferFormat::Index32 ? 4 : 2;
    if (usage == DeviceResourceUsage::Dynamic) {
        // The empty parentheses zero the array, so indices that were not written yet read as 0.
        mSystemMemory.reset(new BYTE[GetByteCount()]());
    } else {
        ZV_DX9_CHECK(device->GetIDirect3DDevice9()->CreateIndexBuffer(
            static_cast<UINT>(GetByteCount()), 0, mIndexSize == 4 ? D3DFMT_INDEX32 : D3DFMT_INDEX16, D3DPOOL_MANAGED,
            &mBuffer, nullptr));
    }
    if (initialData != nullptr) {
        SetSubData(0, initialData, GetByteCount());
    }
}

void DX9IndexBuffer::SetSubData(size_t offset, const void* data, size_t dataBytes)
{
    const size_t size = GetByteCount();
    if (offset > size || (data == nullptr && dataBytes > 0)) {
        ZV_THROW(ArgumentException("%u bytes at %u in an index buffer of %u bytes.", static_cast<unsigned>(dataBytes),
                                   static_cast<unsigned>(offset), static_cast<unsigned>(size)));
    }
    // Data that would run past the end is cut off: in a buffer of 12 bytes, 10 bytes at offset 8
    // become a copy of 4.
    const size_t count = std::min(size - offset, dataBytes);
    // An offset equal to the size passes the check above and ends here, without a lock.
    if (count == 0) {
        return;
    }
    void* buffer = nullptr;
    size_t lockedSize = 0;
    Lock(&buffer, &lockedSize);
    std::memcpy(static_cast<BYTE*>(buffer) + offset, data, count);
    Unlock();
}

void DX9IndexBuffer::Lock(void** lockedBuffer, size_t* lockedSize)
{
    if (lockedBuffer == nullptr || lockedSize == nullptr) {
        ZV_THROW(ArgumentException("Lock needs both out-parameters."));
    }
    if (mSystemMemory) {
        *lockedBuffer = mSystemMemory.get();
    } else {
        // Offset 0 and size 0 lock the whole buffer.
        ZV_DX9_CHECK(mBuffer->Lock(0, 0, lockedBuffer, 0));
    }
    *lockedSize = GetByteCount();
}

void DX9IndexBuffer::Unlock()
{
    if (mBuffer != nullptr) {
        ZV_DX9_CHECK(mBuffer->Unlock());
    }
}

}  // namespace Driver
}  // namespace zv
