/*
 * Creates vertex and index buffers on a real OpenGL device and compares what the driver holds with
 * what was uploaded. The cases cover the attribute layout derived from vertex elements, the
 * refusal of bad layouts and ranges, and the agreement between partial uploads, locks and the
 * device's contents. ReadBuffer fetches the bytes straight from OpenGL, past the engine's buffer
 * classes, so it needs the context that the fixture keeps current.
 */
#include "GLDeviceFixture.h"

#include "Base/Exception.h"
#include "Device/OpenGL/GLIndexBuffer.h"
#include "Device/OpenGL/GLVertexBuffer.h"
#include "Graphics/Device/IIndexBuffer.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Graphics/VertexElement.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

using zv::VertexElement;
using zv::VertexElementType;
using zv::VertexElementUsage;
using zv::Driver::IIndexBuffer;
using zv::Driver::IVertexBuffer;

// Reads the first bytes of a buffer object back from the driver and leaves the target unbound. The
// vector starts out as 0xCD, so a read that delivers nothing cannot pass for a buffer of zeros.
std::vector<uint8_t> ReadBuffer(GLenum target, GLuint name, size_t bytes)
{
    std::vector<uint8_t> data(bytes, 0xCD);
    glBindBuffer(target, name);
    glGetBufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data.data());
    glBindBuffer(target, 0);
    return data;
}

class GLBufferTest : public GLDeviceTest
{
protected:
    // Makes a static buffer. The false hands the reference returned by the device to the RefPtr
    // without adding another.
    zv::RefPtr<IVertexBuffer> NewVertexBuffer(const VertexElement* elements, int count, int vertices,
                                              const void* data = nullptr)
    {
        return zv::RefPtr<IVertexBuffer>(
            mDevice->CreateVertexBuffer(elements, count, vertices, data, zv::DeviceResourceUsage::Static), false);
    }
};

TEST_F(GLBufferTest, TheLayoutGivesOffsetsOverEveryStreamAndTheStrideOfStreamZero)
{
    // Offsets run on through all elements whatever their stream: Float3 takes 12 bytes and Color
    // 4, so they are 0, 12 and 16. The stride adds up stream 0 alone, 12 + 8 = 20, and four
    // vertices make 80 bytes.
    const VertexElement elements[] = {
        {0, VertexElementType::Float3, VertexElementUsage::Position, 0},
        {1, VertexElementType::Color, VertexElementUsage::Color, 0},
        {0, VertexElementType::Float2, VertexElementUsage::TexCoord, 1},
    };
    zv::RefPtr<IVertexBuffer> buffer = NewVertexBuffer(elements, 3, 4);
    auto* glBuffer = dynamic_cast<zv::Driver::GLVertexBuffer*>(buffer.Get());
    const zv::Array<zv::Driver::ZVGLVertexElement>& layout = glBuffer->GetLayout();
    // The loop below indexes three entries, so a wrong count has to stop the test here.
    ASSERT_EQ(layout.GetCount(), 3);
    struct Expected
    {
        VertexElementUsage usage;
        int usageIndex;
        int components;
        GLenum type;
        bool normalized;
        int offset;
    };
    const Expected expected[] = {
        {VertexElementUsage::Position, 0, 3, GL_FLOAT, false, 0},
        {VertexElementUsage::Color, 0, 4, GL_UNSIGNED_BYTE, true, 12},
        {VertexElementUsage::TexCoord, 1, 2, GL_FLOAT, false, 16},
    };
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(layout[i].Usage, expected[i].usage) << i;
        EXPECT_EQ(layout[i].UsageIndex, expected[i].usageIndex) << i;
        EXPECT_EQ(layout[i].ComponentCount, expected[i].components) << i;
        EXPECT_EQ(layout[i].ComponentType, expected[i].type) << i;
        EXPECT_EQ(layout[i].Normalized, expected[i].normalized) << i;
        EXPECT_EQ(layout[i].Stride, 20) << i;
        EXPECT_EQ(layout[i].ByteOffset, expected[i].offset) << i;
    }
    EXPECT_EQ(buffer->GetByteCount(), 80u);
    // Without initial data the buffer is filled with zeros.
    EXPECT_EQ(ReadBuffer(GL_ARRAY_BUFFER, glBuffer->GetGLBuffer(), 80), std::vector<uint8_t>(80, 0));
}

TEST_F(GLBufferTest, BadLayoutsAndRangesAreRefused)
{
    // Values on both sides of the valid element types, and one negative.
    for (int type : {0, 9, -1}) {
        const VertexElement element = {0, VertexElementType(type), VertexElementUsage::Position, 0};
        EXPECT_THROW(NewVertexBuffer(&element, 1, 4), zv::ArgumentException) << type;
    }
    const VertexElement element = {0, VertexElementType::Float1, VertexElementUsage::Position, 0};
    EXPECT_THROW(NewVertexBuffer(&element, 0, 4), zv::OutOfRangeException);
    EXPECT_THROW(NewVertexBuffer(&element, 1, -1), zv::ArgumentException);

    // Four vertices of one float make 16 bytes, the limit for the three calls below.
    zv::RefPtr<IVertexBuffer> buffer = NewVertexBuffer(&element, 1, 4);
    const uint8_t bytes[16] = {};
    // The length alone would fit, but 1 + 16 = 17 passes the end.
    EXPECT_THROW(buffer->SetSubData(1, bytes, 16), zv::ArgumentException);
    // An offset beyond the end is refused even when nothing is to be written.
    EXPECT_THROW(buffer->SetSubData(17, bytes, 0), zv::ArgumentException);
    EXPECT_THROW(buffer->SetSubData(0, nullptr, 4), zv::ArgumentException);

    zv::RefPtr<IIndexBuffer> index(
        mDevice->CreateIndexBuffer(6, nullptr, zv::IndexBufferFormat::Index16, zv::DeviceResourceUsage::Dynamic),
        false);
    EXPECT_EQ(index->GetUsage(), zv::DeviceResourceUsage::Dynamic);
    // Six 16-bit indices take 12 bytes, and 10 + 4 = 14 exceeds that.
    EXPECT_THROW(index->SetSubData(10, bytes, 4), zv::ArgumentException);
    void* locked = nullptr;
    size_t lockedSize = 0;
    // Index buffers refuse locking, unlike the vertex buffer locked in the next test.
    EXPECT_THROW(index->Lock(&locked, &lockedSize), zv::NotImplementedException);
    EXPECT_THROW(index->Unlock(), zv::NotImplementedException);
    EXPECT_THROW(mDevice->CreateIndexBuffer(-1, nullptr, zv::IndexBufferFormat::Index32,
                                            zv::DeviceResourceUsage::Static),
                 zv::ArgumentException);
}

TEST_F(GLBufferTest, UploadsReachTheDeviceAndTheCopyAlike)
{
    const VertexElement element = {0, VertexElementType::Float1, VertexElementUsage::Position, 0};
    const float initial[4] = {1, 2, 3, 4};
    zv::RefPtr<IVertexBuffer> buffer = NewVertexBuffer(&element, 1, 4, initial);
    auto* glBuffer = dynamic_cast<zv::Driver::GLVertexBuffer*>(buffer.Get());
    const float patch = 9;
    // The offset counts bytes, so 4 addresses the second float.
    buffer->SetSubData(4, &patch, sizeof(patch));
    // A later lock sees the patch, and unlocking does not undo it.
    auto* locked = static_cast<float*>(buffer->Lock());
    EXPECT_EQ(locked[1], 9.0f);
    // Written through the locked pointer, this value has to reach the device by the time Unlock
    // returns.
    locked[3] = 7;
    buffer->Unlock();
    // The initial 1, 2, 3, 4 with the patch at index 1 and the locked write at index 3.
    const float expected[4] = {1, 9, 3, 7};
    std::vector<uint8_t> expectedBytes(sizeof(expected));
    std::memcpy(expectedBytes.data(), expected, sizeof(expected));
    EXPECT_EQ(ReadBuffer(GL_ARRAY_BUFFER, glBuffer->GetGLBuffer(), sizeof(expected)), expectedBytes);

    const uint32_t indices[6] = {0, 1, 2, 3, 4, 5};
    zv::RefPtr<IIndexBuffer> index(
        mDevice->CreateIndexBuffer(6, indices, zv::IndexBufferFormat::Index32, zv::DeviceResourceUsage::Static),
        false);
    auto* glIndex = dynamic_cast<zv::Driver::GLIndexBuffer*>(index.Get());
    // Six indices of four bytes each.
    EXPECT_EQ(glIndex->GetByteCount(), 24u);
    std::vector<uint8_t> indexBytes(sizeof(indices));
    std::memcpy(indexBytes.data(), indices, sizeof(indices));
    EXPECT_EQ(ReadBuffer(GL_ELEMENT_ARRAY_BUFFER, glIndex->GetGLBuffer(), sizeof(indices)), indexBytes);
}

}  // namespace
