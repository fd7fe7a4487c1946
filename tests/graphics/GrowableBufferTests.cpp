#include "Graphics/GrowableBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using zv::detail::GrowableBuffer;

struct Vertex
{
    float x, y, z;
    uint32_t color;
};

TEST(GrowableBufferTest, GrowsByDoublingAndKeepsWhatItHolds)
{
    GrowableBuffer<Vertex> buffer;
    buffer.Reserve(4);
    for (int i = 0; i < 5; ++i) {
        buffer.Add(Vertex{float(i), 0, 0, uint32_t(i)});
    }
    EXPECT_EQ(buffer.GetCapacity(), 8);
    ASSERT_EQ(buffer.GetCount(), 5);
    const Vertex* vertices = reinterpret_cast<const Vertex*>(buffer.GetBuffer());
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(vertices[i].color, uint32_t(i));
    }
}

TEST(GrowableBufferTest, CountsUsedBytesAndClearReusesTheStorage)
{
    GrowableBuffer<uint16_t> indices;
    indices.Reserve(8);
    for (uint16_t i = 0; i < 6; ++i) {
        indices.Add(i);
    }
    EXPECT_EQ(indices.GetBufferUsedByteCount(), 12);

    const uint8_t* storage = indices.GetBuffer();
    indices.Clear();
    indices.Add(uint16_t(42));
    EXPECT_EQ(indices.GetCount(), 1);
    EXPECT_EQ(indices.GetCapacity(), 8);
    EXPECT_EQ(indices.GetBuffer(), storage) << "Clear keeps the storage";
    uint16_t first = 0;
    std::memcpy(&first, indices.GetBuffer(), sizeof(first));
    EXPECT_EQ(first, 42);
}

TEST(GrowableBufferTest, RefusesUseWithoutCapacityAndImpossibleSizes)
{
    GrowableBuffer<uint16_t> unreserved;
    EXPECT_THROW(unreserved.Add(1), zv::ArgumentException);
    EXPECT_EQ(unreserved.GetCount(), 0);

    GrowableBuffer<Vertex> vertices;
    EXPECT_THROW(vertices.Reserve(-1), zv::ArgumentException);
    EXPECT_THROW(vertices.Reserve(0x7fffffff), zv::OverflowException);
    EXPECT_EQ(vertices.GetCapacity(), 0);
}

}  // namespace
