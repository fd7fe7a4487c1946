/*
 * Declares a vertex buffer that keeps its element layout, vertex count and usage beside the raw
 * bytes, so they can be read back later. The bytes may be changed after construction, the layout
 * and count may not.
 */
#pragma once

#include "Base/Array.h"
#include "Base/ByteBuffer.h"
#include "Graphics/DeviceResourceUsage.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Graphics/VertexElement.h"

namespace zv {
namespace Driver {

class NullGraphicsDevice;

class NullVertexBuffer : public IVertexBuffer
{
public:
    NullVertexBuffer(NullGraphicsDevice* device, const VertexElement* elements, int elementsCount, int vertexCount,
                     const void* data, DeviceResourceUsage usage);

    void OnLostDevice() override;
    void OnResetDevice() override;
    size_t GetByteCount() const override { return mBytes.GetSize(); }
    void SetSubData(size_t offset, const void* data, size_t dataBytes) override;
    void* Lock() override;
    void Unlock() override;

    const Array<VertexElement>& GetElements() const { return mElements; }
    int GetVertexCount() const { return mVertexCount; }
    DeviceResourceUsage GetUsage() const { return mUsage; }

private:
    NullGraphicsDevice* mDevice;  // outlives its objects
    Array<VertexElement> mElements;
    int mVertexCount;
    DeviceResourceUsage mUsage;
    // Its size is the stride of mElements times mVertexCount and is what GetByteCount returns; it
    // stays fixed after construction.
    ByteBuffer mBytes;
};

}  // namespace Driver
}  // namespace zv
