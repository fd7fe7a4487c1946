#pragma once

#include "Base/Array.h"
#include "Base/ByteBuffer.h"
#include "Base/RefPtr.h"
#include "Graphics/DeviceResourceUsage.h"
#include "Graphics/GraphicsResourceObject.h"
#include "Graphics/VertexElement.h"

namespace zv {

namespace Driver {
class IVertexBuffer;
}

// Vertices on the device, with a copy of their bytes that a device change
// rebuilds from and that threaded locks hand out: the main thread never
// maps device memory while the rendering thread draws.
class VertexBuffer : public GraphicsResourceObject
{
public:
    // A null manager, no elements or fewer than one vertex:
    // zv::ArgumentException.
    VertexBuffer(GraphicsManager* manager, const VertexElement* elements, int elementCount, int vertexCount,
                 const void* initialData, DeviceResourceUsage usage);
    ~VertexBuffer() override;

    static RefPtr<VertexBuffer> Create(GraphicsManager* manager, const VertexElement* elements, int elementCount,
                                       int vertexCount, const void* initialData,
                                       DeviceResourceUsage usage = DeviceResourceUsage::Static);
    // With the default graphics manager.
    static RefPtr<VertexBuffer> Create(const VertexElement* elements, int elementCount, int vertexCount,
                                       const void* initialData,
                                       DeviceResourceUsage usage = DeviceResourceUsage::Static);

    // Immediate: the device memory; threaded: the copy, uploaded whole at
    // Unlock. Valid until Unlock.
    ByteBuffer* Lock();
    void Unlock();

    Driver::IVertexBuffer* GetDeviceObject() const { return mDeviceObj.Get(); }
    const Array<VertexElement>& GetVertexElements() const { return mVertexElements; }
    int GetVertexCount() const { return mVertexCount; }
    DeviceResourceUsage GetUsage() const { return mUsage; }
    // The kept copy of the contents.
    const ByteBuffer& GetBytes() const { return mBytes; }

    void OnChangeDevice(Driver::IGraphicsDevice* device) override;

private:
    RefPtr<Driver::IVertexBuffer> mDeviceObj;
    Array<VertexElement> mVertexElements;
    int mVertexCount;
    DeviceResourceUsage mUsage;
    ByteBuffer mBytes;
    ByteBuffer mLockedBuffer;
    bool mLockedOnDevice = false;
};

}  // namespace zv
