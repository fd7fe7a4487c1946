/*
 * Declares an index buffer whose contents live in a byte buffer in main memory. Format, usage and
 * count are set at construction and only read afterwards, while the bytes can change through
 * SetSubData or through the pointer from Lock.
 */
#pragma once

#include "Base/ByteBuffer.h"
#include "Graphics/Device/IIndexBuffer.h"

namespace zv {
namespace Driver {

class NullGraphicsDevice;

class NullIndexBuffer : public IIndexBuffer
{
public:
    NullIndexBuffer(NullGraphicsDevice* device, int indexCount, const void* initialData, IndexBufferFormat format,
                    DeviceResourceUsage usage);

    void OnLostDevice() override;
    void OnResetDevice() override;
    IndexBufferFormat GetFormat() const override { return mFormat; }
    DeviceResourceUsage GetUsage() const override { return mUsage; }
    void SetSubData(size_t offset, const void* data, size_t dataBytes) override;
    void Lock(void** lockedBuffer, size_t* lockedSize) override;
    void Unlock() override;

    int GetIndexCount() const { return mIndexCount; }

private:
    NullGraphicsDevice* mDevice;  // outlives its objects
    int mIndexCount;
    IndexBufferFormat mFormat;
    DeviceResourceUsage mUsage;
    // Holds mIndexCount times 2 or 4 bytes, depending on mFormat; no method resizes it after
    // construction.
    ByteBuffer mBytes;
};

}  // namespace Driver
}  // namespace zv
