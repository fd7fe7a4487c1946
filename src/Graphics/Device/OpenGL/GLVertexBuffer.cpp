/*
 * Turns a list of vertex elements into attribute records and keeps a GL buffer in step with a CPU
 * copy of its bytes. Create computes the layout, fills the copy and then runs OnResetDevice, which
 * makes the GL buffer from that copy; after OnLostDevice the same call rebuilds it. SetSubData
 * writes to both sides at once, while Lock hands out the copy and Unlock uploads it whole. The
 * methods that call GL need a current context.
 */
#include "Device/OpenGL/GLVertexBuffer.h"

#include "Base/Exception.h"
#include "Device/OpenGL/GLCheck.h"
#include "Graphics/VertexElement.h"

#include <cstring>

namespace zv {
namespace Driver {

namespace {

struct GLElementType
{
    GLenum componentType;
    int32_t components;
    bool normalized;
    int32_t bytes;
};

// Indexed by VertexElementType; 0 (Unknown) has no entry.
constexpr GLElementType GLElementTypes[] = {
    {0, 0, false, 0},                   // Unknown
    {GL_FLOAT, 1, false, 4},            // Float1
    {GL_FLOAT, 2, false, 8},            // Float2
    {GL_FLOAT, 3, false, 12},           // Float3
    {GL_FLOAT, 4, false, 16},           // Float4
    {GL_UNSIGNED_BYTE, 4, false, 4},    // Ubyte4
    {GL_UNSIGNED_BYTE, 4, true, 4},     // Color
    {GL_SHORT, 2, false, 4},            // Short2
    {GL_SHORT, 4, false, 8},            // Short4
};

// The table has nine entries, so indices 1 to 8 pass; 0, negative values and anything from 9 up
// throw before the table is read.
const GLElementType& LookupElementType(VertexElementType type)
{
    const int index = static_cast<int>(type);
    if (index < 1 || index >= static_cast<int>(sizeof(GLElementTypes) / sizeof(GLElementTypes[0]))) {
        ZV_THROW(ArgumentException("Vertex element type %d is unknown.", index));
    }
    return GLElementTypes[index];
}

}  // namespace

GLVertexBuffer::~GLVertexBuffer()
{
    if (mBuffer != 0) {
        glDeleteBuffers(1, &mBuffer);
    }
}

void GLVertexBuffer::Create(const VertexElement* elements, int elementCount, int vertexCount, const void* data,
                            DeviceResourceUsage usage)
{
    if (elementCount <= 0) {
        ZV_THROW(OutOfRangeException("A vertex layout needs at least one element."));
    }
    if (elements == nullptr || vertexCount < 0) {
        ZV_THROW(ArgumentException("A vertex buffer of %d vertices with %s elements.", vertexCount,
                                   elements == nullptr ? "no" : "its"));
    }
    // The stride needs a pass of its own, because every record stores the final sum. Float3, Color
    // and Float2 in stream 0 give 12 + 4 + 8 = 24, with offsets 0, 12 and 16.
    int32_t stride = 0;
    for (int i = 0; i < elementCount; ++i) {
        const GLElementType& type = LookupElementType(elements[i].Type);
        if (elements[i].StreamIndex == 0) {
            stride += type.bytes;
        }
    }
    Array<ZVGLVertexElement> layout;
    layout.Reserve(elementCount);
    int32_t offset = 0;
    for (int i = 0; i < elementCount; ++i) {
        const GLElementType& type = LookupElementType(elements[i].Type);
        ZVGLVertexElement record;
        record.Usage = elements[i].Usage;
        record.UsageIndex = elements[i].UsageIndex;
        record.ComponentCount = type.components;
        record.ComponentType = type.componentType;
        record.Normalized = type.normalized;
        record.Stride = stride;
        record.ByteOffset = offset;
        layout.Add(record);
        // Other streams still move the offsets on, as the layout is one block.
        offset += type.bytes;
    }
    mLayout = layout;
    mUsage = usage;
    // Both factors are widened first, so the product is not computed in 32-bit int. Zero vertices
    // give an empty buffer.
    mByteCount = static_cast<size_t>(vertexCount) * static_cast<size_t>(stride);
    mCopy.Alloc(mByteCount, true);
    if (data != nullptr && mByteCount != 0) {
        std::memcpy(mCopy.GetData(), data, mByteCount);
    }
    mGLUsage = usage == DeviceResourceUsage::Dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
    // This uploads from mCopy with mByteCount and mGLUsage, so all three must be set by now.
    OnResetDevice();
}

int GLVertexBuffer::GetVertexCount() const
{
    // Create gives every record the same stride, so the first one speaks for all. 240 bytes at
    // stride 24 are 10 vertices; an empty layout or a zero stride gives 0 instead of a division by
    // zero.
    const int32_t stride = mLayout.GetCount() > 0 ? mLayout[0].Stride : 0;
    return stride > 0 ? static_cast<int>(mByteCount / static_cast<size_t>(stride)) : 0;
}

void GLVertexBuffer::OnLostDevice()
{
    if (mBuffer != 0) {
        ZV_GL_CHECKED(glDeleteBuffers(1, &mBuffer));
    }
    // Zero marks the buffer as gone, so neither a second call nor the destructor deletes it again.
    // mCopy stays for the rebuild.
    mBuffer = 0;
}

void GLVertexBuffer::OnResetDevice()
{
    // The new name overwrites mBuffer without deleting an old one, so mBuffer must be 0 on entry,
    // as it is in Create and after OnLostDevice.
    ZV_GL_CHECKED(glGenBuffers(1, &mBuffer));
    ZV_GL_CHECKED(glBindBuffer(GL_ARRAY_BUFFER, mBuffer));
    ZV_GL_CHECKED_ALWAYS(glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mByteCount), mCopy.GetData(), mGLUsage));
    ZV_GL_CHECKED(glBindBuffer(GL_ARRAY_BUFFER, 0));
}

void GLVertexBuffer::SetSubData(size_t offset, const void* data, size_t dataBytes)
{
    // Testing offset first keeps the subtraction from wrapping, and no sum is formed that could
    // overflow. With 100 bytes, offset 90 and 20 more bytes fail, since 20 > 10. Null data passes
    // with a size of 0.
    if (offset > mByteCount || dataBytes > mByteCount - offset || (data == nullptr && dataBytes != 0)) {
        ZV_THROW(ArgumentException("%zu bytes at %zu do not fit a vertex buffer of %zu bytes.", dataBytes, offset,
                                   mByteCount));
    }
    if (dataBytes == 0) {
        return;
    }
    // The copy follows, so that a later Unlock does not bring old bytes back.
    std::memcpy(mCopy.GetData() + offset, data, dataBytes);
    ZV_GL_CHECKED(glBindBuffer(GL_ARRAY_BUFFER, mBuffer));
    ZV_GL_CHECKED(glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(offset),
                                  static_cast<GLsizeiptr>(dataBytes), data));
    ZV_GL_CHECKED(glBindBuffer(GL_ARRAY_BUFFER, 0));
}

void* GLVertexBuffer::Lock()
{
    // No GL call is made here: the caller gets the current bytes, and what it writes reaches GL at
    // Unlock.
    return mCopy.GetData();
}

void GLVertexBuffer::Unlock()
{
    ZV_GL_CHECKED(glBindBuffer(GL_ARRAY_BUFFER, mBuffer));
    // The whole copy goes up, however little was changed; the storage made by glBufferData is
    // kept.
    ZV_GL_CHECKED(glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(mByteCount), mCopy.GetData()));
    ZV_GL_CHECKED(glBindBuffer(GL_ARRAY_BUFFER, 0));
}

}  // namespace Driver
}  // namespace zv
