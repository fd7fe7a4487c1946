/*
 * Pins down how the growable buffer gains capacity, counts its bytes and refuses bad requests.
 * Capacity starts with Reserve and doubles from there, for single items and ranges alike, while
 * Clear resets only the count.
 */
#include "Graphics/GrowableBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using zv::detail::GrowableBuffer;

// Sixteen bytes per item, which makes the byte size overflow long before the item count does.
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
    // The fifth Add finds the 4 reserved places full and doubles them to 8.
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
    // Six indices of two bytes each; the two unused places do not count.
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

TEST(GrowableBufferTest, RangesGrowAsOneAddEachWould)
{
    GrowableBuffer<uint16_t> indices;
    indices.Reserve(4);
    const uint16_t first[3] = {1, 2, 3};
    const uint16_t second[7] = {4, 5, 6, 7, 8, 9, 10};
    indices.AddRange(first, 3);
    indices.AddRange(second, 7);
    // A null pointer is accepted with a count of zero, but refused below with a count of 2.
    indices.AddRange(nullptr, 0);
    // Ten items do not fit into 4 or 8 places, so the capacity goes from 4 to 8 to 16.
    EXPECT_EQ(indices.GetCapacity(), 16) << "doubled twice";
    ASSERT_EQ(indices.GetCount(), 10);
    uint16_t all[10] = {};
    std::memcpy(all, indices.GetBuffer(), sizeof(all));
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(all[i], i + 1);
    }
    EXPECT_THROW(indices.AddRange(first, -1), zv::ArgumentException);
    EXPECT_THROW(indices.AddRange(nullptr, 2), zv::ArgumentException);
    EXPECT_EQ(indices.GetCount(), 10);
}

TEST(GrowableBufferTest, RefusesUseWithoutCapacityAndImpossibleSizes)
{
    GrowableBuffer<uint16_t> unreserved;
    // Doubling a capacity of 0 gives 0 again, so a buffer has to be reserved before its first
    // item.
    EXPECT_THROW(unreserved.Add(1), zv::ArgumentException);
    const uint16_t two[2] = {1, 2};
    EXPECT_THROW(unreserved.AddRange(two, 2), zv::ArgumentException);
    EXPECT_EQ(unreserved.GetCount(), 0);

    GrowableBuffer<Vertex> vertices;
    EXPECT_THROW(vertices.Reserve(-1), zv::ArgumentException);
    // The count fits an int, but times 16 bytes it does not; the failed call leaves the capacity
    // at 0.
    EXPECT_THROW(vertices.Reserve(0x7fffffff), zv::OverflowException);
    EXPECT_EQ(vertices.GetCapacity(), 0);
}

}  // namespace
