/*
 * Keeps one GL element buffer and its size, format and usage. Create checks the request, records
 * those values and has OnResetDevice allocate the storage, so first creation and re-creation after
 * a lost device share one path. Data goes in through SetSubData, which binds, writes and unbinds.
 * Each method that calls GL expects a context of the device to be current on the calling thread.
 */
#include "Device/OpenGL/GLIndexBuffer.h"

#include "Base/Exception.h"
#include "Device/OpenGL/GLCheck.h"

namespace zv {
namespace Driver {

// The name is 0 before Create and after OnLostDevice, so nothing is deleted twice.
GLIndexBuffer::~GLIndexBuffer()
{
    if (mBuffer != 0) {
        glDeleteBuffers(1, &mBuffer);
    }
}

void GLIndexBuffer::Create(int indexCount, const void* initialData, IndexBufferFormat format,
                           DeviceResourceUsage usage)
{
    if (indexCount < 0 || (format != IndexBufferFormat::Index16 && format != IndexBufferFormat::Index32)) {
        ZV_THROW(ArgumentException("An index buffer of %d indices in format %d.", indexCount,
                                   static_cast<int>(format)));
    }
    mFormat = format;
    mUsage = usage;
    // Widened before multiplying, so a large count does not overflow int. Six 16-bit indices make
    // 12 bytes, six 32-bit ones 24. OnResetDevice reads this size and mUsage, so both are set
    // before it runs.
    mByteCount = static_cast<size_t>(indexCount) * (format == IndexBufferFormat::Index32 ? 4u : 2u);
    OnResetDevice();
    if (initialData != nullptr) {
        SetSubData(0, initialData, mByteCount);
    }
}

int GLIndexBuffer::GetIndexCount() const
{
    return static_cast<int>(mByteCount / (mFormat == IndexBufferFormat::Index32 ? 4u : 2u));
}

void GLIndexBuffer::OnLostDevice()
{
    if (mBuffer != 0) {
        ZV_GL_CHECKED(glDeleteBuffers(1, &mBuffer));
    }
    mBuffer = 0;
}

// Allocates storage of the recorded size with undefined contents. After a device reset the caller
// has to fill it again through SetSubData.
void GLIndexBuffer::OnResetDevice()
{
    const GLenum usage = mUsage == DeviceResourceUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    ZV_GL_CHECKED(glGenBuffers(1, &mBuffer));
    ZV_GL_CHECKED(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffer));
    ZV_GL_CHECKED_ALWAYS(glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mByteCount), nullptr, usage));
    ZV_GL_CHECKED(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0));
}

void GLIndexBuffer::SetSubData(size_t offset, const void* data, size_t dataBytes)
{
    // The offset is tested first, so the subtraction cannot wrap as a sum could. In a 12-byte
    // buffer, offset 8 accepts up to 4 bytes. An offset past the end is refused even for zero
    // bytes.
    if (offset > mByteCount || dataBytes > mByteCount - offset || (data == nullptr && dataBytes != 0)) {
        ZV_THROW(ArgumentException("%zu bytes at %zu do not fit an index buffer of %zu bytes.", dataBytes, offset,
                                   mByteCount));
    }
    if (dataBytes == 0) {
        return;
    }
    ZV_GL_CHECKED(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mBuffer));
    ZV_GL_CHECKED(glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                                  static_cast<GLsizeiptr>(dataBytes), data));
    ZV_GL_CHECKED(glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0));
}

void GLIndexBuffer::Lock(void**, size_t*)
{
    ZV_THROW(NotImplementedException("OpenGL index buffers cannot be locked."));
}

void GLIndexBuffer::Unlock()
{
    ZV_THROW(NotImplementedException("OpenGL index buffers cannot be locked."));
}

}  // namespace Driver
}  // namespace zv
