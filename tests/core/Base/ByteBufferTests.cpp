/*
 * Pins down the copy-on-write behaviour of the byte buffer. Copies share one core until one of
 * them is written, resized or cleared, and that one then gets its own bytes while the other keeps
 * the old ones. The tests compare contents through a helper that copies the bytes out, and compare
 * cores through SharesCoreWith or the data pointer. Range checks, ordering, text construction,
 * borrowed memory and the empty state are covered too.
 */
#include "Base/ByteBuffer.h"
#include "Base/Exception.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Returns an independent copy, so a later write to the buffer cannot change a value already taken.
std::vector<uint8_t> Bytes(const zv::ByteBuffer& buffer)
{
    const uint8_t* data = buffer.GetConstData();
    return std::vector<uint8_t>(data, data + buffer.GetSize());
}

// The vector is gone once this returns, so the tests rely on the two-argument constructor copying
// the bytes.
zv::ByteBuffer Make(std::vector<uint8_t> bytes)
{
    return zv::ByteBuffer(bytes.data(), bytes.size());
}

TEST(ByteBuffer, WriteThroughACopyLeavesTheOriginal)
{
    zv::ByteBuffer original = Make({1, 2, 3, 4});
    zv::ByteBuffer copy = original;
    EXPECT_TRUE(copy.SharesCoreWith(original));
    // Indexing a non-const buffer counts as a write, so the copy leaves the shared core here.
    copy[0] = 9;
    EXPECT_FALSE(copy.SharesCoreWith(original));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), Bytes(original));
    EXPECT_EQ((std::vector<uint8_t>{9, 2, 3, 4}), Bytes(copy));
}

TEST(ByteBuffer, SelfAssignmentKeepsTheBytes)
{
    zv::ByteBuffer buffer = Make({7, 8});
    zv::ByteBuffer& alias = buffer;
    // This buffer is the only holder of its core. An assignment that let go of the old core before
    // taking the new one would free the very bytes it is about to keep.
    buffer = alias;
    EXPECT_EQ((std::vector<uint8_t>{7, 8}), Bytes(buffer));
}

TEST(ByteBuffer, ShrinkingAndRegrowingAnUnsharedCoreBringsBackTheOldBytes)
{
    for (bool zeroClear : {false, true}) {
        SCOPED_TRACE(zeroClear);
        zv::ByteBuffer buffer = Make({0, 1, 2, 3, 4, 5, 6, 7});
        const uint8_t* before = buffer.GetConstData();
        buffer.Resize(4, zeroClear);
        EXPECT_EQ(4u, buffer.GetSize());
        // The core still has room for 8 bytes, so growing back only changes the size. The pointer
        // stays the same and bytes 4 to 7 reappear even with zeroClear set: a caller can't count
        // on zeros after regrowing within the capacity.
        buffer.Resize(8, zeroClear);
        EXPECT_EQ(before, buffer.GetConstData());
        EXPECT_EQ((std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7}), Bytes(buffer));
    }
}

TEST(ByteBuffer, GrowingBeyondTheCapacityZeroesTheNewBytesWhenAsked)
{
    zv::ByteBuffer buffer = Make({5, 6});
    buffer.Resize(5, true);
    EXPECT_EQ((std::vector<uint8_t>{5, 6, 0, 0, 0}), Bytes(buffer));
}

TEST(ByteBuffer, ResizingASharedBufferMakesANewCore)
{
    zv::ByteBuffer original = Make({1, 2, 3, 4});
    zv::ByteBuffer copy = original;
    // Shrinking in place is allowed only for an unshared core; here it would also cut the
    // original.
    copy.Resize(2);
    EXPECT_FALSE(copy.SharesCoreWith(original));
    EXPECT_EQ((std::vector<uint8_t>{1, 2}), Bytes(copy));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 3, 4}), Bytes(original));
}

TEST(ByteBuffer, CopyChecksOffsetAndLength)
{
    // The source has five bytes, one more than the target, so the refused length of 5 fails
    // because of the target and not the source.
    const uint8_t source[] = {0xA, 0xB, 0xC, 0xD, 0xE};
    struct
    {
        size_t offset;
        size_t length;
        // The end offset 4 is accepted with length 0, but 5 is refused even though nothing would
        // be copied. The last two cases wrap round: the largest size_t plus 2 is 1, which a plain
        // check of offset + length against 4 would let through.
        bool fits;
    } cases[] = {{1, 3, true}, {2, 3, false}, {0, 4, true}, {0, 5, false}, {4, 0, true}, {5, 0, false},
                 {static_cast<size_t>(-1), 2, false}, {2, static_cast<size_t>(-1), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offset << "+" << c.length);
        zv::ByteBuffer buffer = Make({0, 0, 0, 0});
        if (c.fits) {
            buffer.Copy(c.offset, source, c.length);
            EXPECT_EQ(0, std::memcmp(buffer.GetConstData() + c.offset, source, c.length));
        } else {
            EXPECT_THROW(buffer.Copy(c.offset, source, c.length), zv::ArgumentException);
            // A refused copy must leave the target as it was, with no part of the source written.
            EXPECT_EQ((std::vector<uint8_t>{0, 0, 0, 0}), Bytes(buffer));
        }
    }
    zv::ByteBuffer buffer = Make({0, 0});
    EXPECT_THROW(buffer.Copy(source, 3), zv::ArgumentException);
}

TEST(ByteBuffer, CopyIntoASharedBufferDetachesFirst)
{
    zv::ByteBuffer original = Make({1, 1, 1});
    zv::ByteBuffer copy = original;
    const uint8_t two = 2;
    // The detached core must also carry over the bytes outside the written range, hence the 1 on
    // either side of the 2.
    copy.Copy(1, &two, 1);
    EXPECT_EQ((std::vector<uint8_t>{1, 1, 1}), Bytes(original));
    EXPECT_EQ((std::vector<uint8_t>{1, 2, 1}), Bytes(copy));
}

TEST(ByteBuffer, IndexingChecksTheSize)
{
    zv::ByteBuffer buffer = Make({1, 2, 3});
    const zv::ByteBuffer& constant = buffer;
    EXPECT_EQ(3, buffer[2]);
    EXPECT_EQ(3, constant[2]);
    // An index equal to the size is already out of range, in the const and the non-const overload
    // alike.
    EXPECT_THROW(buffer[3], zv::ArgumentException);
    EXPECT_THROW(constant[3], zv::ArgumentException);
    EXPECT_THROW(zv::ByteBuffer()[0], zv::ArgumentException);
}

TEST(ByteBuffer, CompareOrdersByLengthThenBytes)
{
    const uint8_t data[] = {1, 2, 3, 4};
    zv::ByteBuffer three = Make({1, 2, 3});
    // Length decides first: three bytes sort before four although they match as far as they go.
    // Bytes count only at equal length, as in the last check, where 3 is less than 9.
    EXPECT_EQ(-1, zv::ByteBuffer::Compare(three, data, 4));
    EXPECT_EQ(1, zv::ByteBuffer::Compare(three, data, 2));
    EXPECT_EQ(0, zv::ByteBuffer::Compare(three, data, 3));
    EXPECT_EQ(0, zv::ByteBuffer::Compare(zv::ByteBuffer(), nullptr, 0));
    const uint8_t other[] = {1, 2, 9};
    EXPECT_EQ(-1, zv::ByteBuffer::Compare(three, other, 3));
}

TEST(ByteBuffer, TextConstructorsLeaveOutTheTerminator)
{
    EXPECT_EQ(3u, zv::ByteBuffer("abc").GetSize());
    zv::ByteBuffer wide(ZV_W("abc"));
    // Three UTF-16 units take 6 bytes. The second starts at index 2, low byte first, so 'b' is
    // found there.
    EXPECT_EQ(6u, wide.GetSize());
    EXPECT_EQ('b', wide.GetConstData()[2]);
}

TEST(ByteBuffer, BorrowedMemoryIsSharedUntilACopyWrites)
{
    uint8_t memory[4] = {1, 2, 3, 4};
    // With true as the last argument the buffer uses the caller's array directly, so the array
    // must outlive it.
    zv::ByteBuffer borrowed(memory, sizeof(memory), true);
    EXPECT_EQ(memory, borrowed.GetConstData());
    borrowed[0] = 5;  // unshared: writes the caller's memory
    EXPECT_EQ(5, memory[0]);

    zv::ByteBuffer copy = borrowed;
    copy[1] = 6;  // shared: the copy gets its own bytes
    EXPECT_EQ(2, memory[1]);
    EXPECT_NE(memory, copy.GetConstData());

    zv::ByteBuffer copied(memory, sizeof(memory), false);
    EXPECT_NE(memory, copied.GetConstData());
}

TEST(ByteBuffer, FreeEmptiesAndAllowsAResize)
{
    zv::ByteBuffer buffer = Make({1, 2, 3});
    buffer.Free();
    EXPECT_EQ(0u, buffer.GetSize());
    // A freed buffer is back in the state of a default-constructed one, and both report the same
    // core. The resize that follows has to give it bytes of its own.
    EXPECT_TRUE(buffer.SharesCoreWith(zv::ByteBuffer()));
    buffer.Resize(2, true);
    EXPECT_EQ((std::vector<uint8_t>{0, 0}), Bytes(buffer));
}

TEST(ByteBuffer, AllocAndClearZeroTheBytes)
{
    zv::ByteBuffer buffer(3, true);
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0}), Bytes(buffer));
    buffer.GetData()[1] = 7;
    zv::ByteBuffer copy = buffer;
    // Clearing is a write too: the copy detaches, and the 7 stays in the original.
    copy.Clear();
    EXPECT_EQ((std::vector<uint8_t>{0, 7, 0}), Bytes(buffer));
    EXPECT_EQ((std::vector<uint8_t>{0, 0, 0}), Bytes(copy));
    // Allocating zero bytes ends in the same empty state as Free.
    buffer.Alloc(0);
    EXPECT_TRUE(buffer.SharesCoreWith(zv::ByteBuffer()));
}

}  // namespace
