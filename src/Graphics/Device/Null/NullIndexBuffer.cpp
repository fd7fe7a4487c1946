/*
 * Keeps index data in ordinary memory and tells the owning device about buffer calls by name, so
 * no GPU resource is involved. The constructor fixes the storage size from index count and format,
 * and SetSubData and Lock then work on that same storage. Reports go out before arguments are
 * checked, so a Lock that throws for a missing out-parameter has already been reported.
 */
#include "Device/Null/NullIndexBuffer.h"

#include "Base/Exception.h"
#include "Device/Null/CallText.h"
#include "Graphics/Device/Null/NullGraphicsDevice.h"

namespace zv {
namespace Driver {

namespace {

size_t IndexSize(IndexBufferFormat format)
{
    switch (format) {
    case IndexBufferFormat::Index16:
        return 2;
    case IndexBufferFormat::Index32:
        return 4;
    }
    // The constructor calls this even for zero indices, so an unknown format throws for an empty
    // buffer too.
    ZV_THROW(ArgumentException("Unknown index format %d.", static_cast<int>(format)));
}

}  // namespace

NullIndexBuffer::NullIndexBuffer(NullGraphicsDevice* device, int indexCount, const void* initialData,
                                 IndexBufferFormat format, DeviceResourceUsage usage)
    : mDevice(device), mIndexCount(indexCount), mFormat(format), mUsage(usage)
{
    if (indexCount < 0) {
        ZV_THROW(ArgumentException("An index buffer of %d indices.", indexCount));
    }
    // Six Index16 indices take 6 * 2 = 12 bytes, six Index32 indices 24. The check above keeps a
    // negative count from turning into a huge size_t here.
    mBytes.Resize(static_cast<size_t>(indexCount) * IndexSize(format), true);
    if (initialData != nullptr && !mBytes.IsEmpty()) {
        mBytes.Copy(initialData, mBytes.GetSize());
    }
}

void NullIndexBuffer::OnLostDevice()
{
    mDevice->OnDriverCall("IndexBuffer.OnLostDevice", "");
}

void NullIndexBuffer::OnResetDevice()
{
    mDevice->OnDriverCall("IndexBuffer.OnResetDevice", "");
}

void NullIndexBuffer::SetSubData(size_t offset, const void* data, size_t dataBytes)
{
    mDevice->OnDriverCall("IndexBuffer.SetSubData", detail::CallText(offset, dataBytes));
    mBytes.Copy(offset, data, dataBytes);
}

void NullIndexBuffer::Lock(void** lockedBuffer, size_t* lockedSize)
{
    mDevice->OnDriverCall("IndexBuffer.Lock", "");
    // Both results are needed: the pointer leads straight into mBytes, and the size is the
    // caller's only bound for it.
    if (lockedBuffer == nullptr || lockedSize == nullptr) {
        ZV_THROW(ArgumentException("Index buffer lock without out-parameters."));
    }
    *lockedBuffer = mBytes.GetData();
    *lockedSize = mBytes.GetSize();
}

void NullIndexBuffer::Unlock()
{
    mDevice->OnDriverCall("IndexBuffer.Unlock", "");
}

}  // namespace Driver
}  // namespace zv
