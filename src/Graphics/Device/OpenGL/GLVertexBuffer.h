#pragma once

#include "Base/Array.h"
#include "Base/ByteBuffer.h"
#include "Device/OpenGL/ZVGLVertexElement.h"
#include "Graphics/DeviceResourceUsage.h"
#include "Graphics/Device/IVertexBuffer.h"

namespace zv {

struct VertexElement;

namespace Driver {

// One GL buffer object with a CPU copy of all its bytes: the lock memory
// and the source of every full upload.
class GLVertexBuffer : public IVertexBuffer
{
public:
    GLVertexBuffer() = default;
    ~GLVertexBuffer() override;

    // Called once, right after construction. An element type outside the
    // enumeration: zv::ArgumentException; no elements:
    // zv::OutOfRangeException.
    void Create(const VertexElement* elements, int elementCount, int vertexCount, const void* data,
                DeviceResourceUsage usage);

    void OnLostDevice() override;
    void OnResetDevice() override;
    size_t GetByteCount() const override { return mByteCount; }
    // The range must lie inside the buffer (zv::ArgumentException).
    void SetSubData(size_t offset, const void* data, size_t dataBytes) override;
    void* Lock() override;
    void Unlock() override;

    const Array<ZVGLVertexElement>& GetLayout() const { return mLayout; }
    GLuint GetGLBuffer() const { return mBuffer; }
    GLenum GetGLUsage() const { return mGLUsage; }
    // Vertices the buffer holds.
    int GetVertexCount() const;

private:
    Array<ZVGLVertexElement> mLayout;
    GLuint mBuffer = 0;
    size_t mByteCount = 0;
    ByteBuffer mCopy;
    GLenum mGLUsage = 0;
    DeviceResourceUsage mUsage = DeviceResourceUsage::Static;
};

}  // namespace Driver
}  // namespace zv
