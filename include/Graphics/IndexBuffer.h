#pragma once

#include "Base/ByteBuffer.h"
#include "Base/RefPtr.h"
#include "Graphics/DeviceResourceUsage.h"
#include "Graphics/GraphicsResourceObject.h"
#include "Graphics/IndexBufferFormat.h"

namespace zv {

namespace Driver {
class IIndexBuffer;
}

// Indices on the device, with a copy of their bytes as a vertex buffer
// keeps one; device changes never lock the device buffer, which OpenGL
// cannot do for index buffers.
class IndexBuffer : public GraphicsResourceObject
{
public:
    // A null manager, fewer than one index or an unknown format:
    // zv::ArgumentException.
    IndexBuffer(GraphicsManager* manager, int indexCount, const void* initialData, IndexBufferFormat format,
                DeviceResourceUsage usage);
    ~IndexBuffer() override;

    static RefPtr<IndexBuffer> Create(GraphicsManager* manager, int indexCount, const void* initialData,
                                      IndexBufferFormat format = IndexBufferFormat::Index16,
                                      DeviceResourceUsage usage = DeviceResourceUsage::Static);
    // With the default graphics manager.
    static RefPtr<IndexBuffer> Create(int indexCount, const void* initialData,
                                      IndexBufferFormat format = IndexBufferFormat::Index16,
                                      DeviceResourceUsage usage = DeviceResourceUsage::Static);

    // Immediate: the device memory (a device that cannot lock raises its
    // own exception); threaded: the copy, uploaded whole at Unlock.
    ByteBuffer* Lock();
    void Unlock();

    Driver::IIndexBuffer* GetDeviceObject() const { return mDeviceObj.Get(); }
    int GetIndexCount() const { return mIndexCount; }
    IndexBufferFormat GetFormat() const { return mFormat; }
    DeviceResourceUsage GetUsage() const { return mUsage; }
    // 2 or 4.
    int GetIndexStride() const;
    const ByteBuffer& GetBytes() const { return mBytes; }

    void OnChangeDevice(Driver::IGraphicsDevice* device) override;

private:
    RefPtr<Driver::IIndexBuffer> mDeviceObj;
    int mIndexCount;
    IndexBufferFormat mFormat;
    DeviceResourceUsage mUsage;
    ByteBuffer mBytes;
    ByteBuffer mLockedBuffer;
    bool mLockedOnDevice = false;
};

}  // namespace zv
