#pragma once

#include "Graphics/Device/IIndexBuffer.h"

#include <GL/glew.h>

namespace zv {
namespace Driver {

// One GL element buffer; it keeps no copy and cannot be locked.
class GLIndexBuffer : public IIndexBuffer
{
public:
    GLIndexBuffer() = default;
    ~GLIndexBuffer() override;

    // Called once, right after construction.
    void Create(int indexCount, const void* initialData, IndexBufferFormat format, DeviceResourceUsage usage);

    void OnLostDevice() override;
    void OnResetDevice() override;
    IndexBufferFormat GetFormat() const override { return mFormat; }
    DeviceResourceUsage GetUsage() const override { return mUsage; }
    // The range must lie inside the buffer (zv::ArgumentException).
    void SetSubData(size_t offset, const void* data, size_t dataBytes) override;
    // Both: zv::NotImplementedException.
    void Lock(void** lockedBuffer, size_t* lockedSize) override;
    void Unlock() override;

    GLuint GetGLBuffer() const { return mBuffer; }
    size_t GetByteCount() const { return mByteCount; }
    int GetIndexCount() const;

private:
    GLuint mBuffer = 0;
    size_t mByteCount = 0;
    IndexBufferFormat mFormat = IndexBufferFormat::Index16;
    DeviceResourceUsage mUsage = DeviceResourceUsage::Static;
};

}  // namespace Driver
}  // namespace zv
