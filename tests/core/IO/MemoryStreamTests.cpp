/*
 * Checks zv::MemoryStream over its kinds of storage: a growable stream, a writable or read-only
 * view of the caller's block, and a private copy. Reads, writes and seeks share one position, and
 * the tests follow it together with the length after each kind of call. Refused writes must leave
 * position, length and bytes as they were. Test data comes from Bytes, so a byte's value tells its
 * offset.
 */
#include "IO/MemoryStream.h"

#include "Base/Exception.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Bytes(10) holds 1 to 10. Starting at 1 keeps the data apart from the zeros that the receiving
// buffers start with.
std::vector<uint8_t> Bytes(size_t count)
{
    std::vector<uint8_t> bytes(count);
    for (size_t i = 0; i < count; ++i) {
        bytes[i] = static_cast<uint8_t>(i + 1);
    }
    return bytes;
}

TEST(MemoryStream, GrowableStreamGrowsAndReadsBack)
{
    auto stream = zv::MemoryStream::Create();
    EXPECT_EQ(0, stream->GetLength());
    EXPECT_EQ(0, stream->GetPosition());
    uint8_t buffer[100] = {};
    EXPECT_EQ(0u, stream->Read(buffer, sizeof(buffer)));

    const auto data = Bytes(10);
    stream->Write(data.data(), data.size());
    EXPECT_EQ(10, stream->GetLength());
    // Writing left the position at 10, so without this seek the read would find nothing.
    stream->Seek(0, zv::SeekOrigin::Begin);
    // The request is for 100 bytes, but the result is the number really present.
    EXPECT_EQ(10u, stream->Read(buffer, sizeof(buffer)));
    EXPECT_EQ(0, std::memcmp(buffer, data.data(), 10));
    EXPECT_EQ(10, stream->GetPosition());

    // A write that passes the end of a growable stream grows it.
    stream->Seek(8, zv::SeekOrigin::Begin);
    // Two of the four bytes replace old ones and two extend the stream: 8 + 4 gives a length of
    // 12.
    stream->Write(data.data(), 4);
    EXPECT_EQ(12, stream->GetLength());
    EXPECT_TRUE(stream->CanRead());
    EXPECT_TRUE(stream->CanWrite());
}

TEST(MemoryStream, SeeksAreClampedToTheData)
{
    // The stream is first placed at start, then moved by offset from origin; expected is where it
    // must end up.
    struct Case
    {
        int64_t start;
        int64_t offset;
        zv::SeekOrigin origin;
        int64_t expected;
    };
    // All cases use ten bytes of data. 8 + 3 = 11 is cut to 10 and 0 - 5 is raised to 0. An origin
    // outside the enum counts from the beginning, so 7 stays 7. The last two offsets are the
    // extremes of int64_t: 4 plus the maximum would overflow, so a plain sum followed by a range
    // check would not do.
    const Case cases[] = {
        {8, 3, zv::SeekOrigin::Current, 10},
        {8, -5, zv::SeekOrigin::Current, 3},
        {4, -5, zv::SeekOrigin::Begin, 0},
        {4, -1, zv::SeekOrigin::End, 9},
        {4, 1, zv::SeekOrigin::End, 10},
        {4, 7, static_cast<zv::SeekOrigin>(9), 7},
        {4, std::numeric_limits<int64_t>::max(), zv::SeekOrigin::Current, 10},
        {4, std::numeric_limits<int64_t>::min(), zv::SeekOrigin::End, 0},
    };
    auto data = Bytes(10);
    for (const Case& c : cases) {
        zv::MemoryStream stream(data.data(), data.size());
        stream.Seek(c.start, zv::SeekOrigin::Begin);
        stream.Seek(c.offset, c.origin);
        EXPECT_EQ(c.expected, stream.GetPosition()) << c.start << " " << c.offset;
    }
}

TEST(MemoryStream, ReadsAreShortAtTheEnd)
{
    const auto data = Bytes(10);
    zv::MemoryStream stream(data.data(), data.size(), false);
    stream.Seek(6, zv::SeekOrigin::Begin);
    uint8_t buffer[8] = {};
    EXPECT_EQ(4u, stream.Read(buffer, 8));
    // Offset 6 holds 7 and offset 9 holds 10, which shows that the read began at the right byte
    // and reached the last one.
    EXPECT_EQ(7, buffer[0]);
    EXPECT_EQ(10, buffer[3]);
    EXPECT_EQ(0u, stream.Read(buffer, 8));
}

class FixedBlockTest : public ::testing::Test
{
protected:
    // Must stay declared before mStream, which is initialized with this vector's pointer; resizing
    // the vector later would leave the stream with a stale one.
    std::vector<uint8_t> mBlock = Bytes(10);
    zv::MemoryStream mStream{mBlock.data(), mBlock.size()};
};

TEST_F(FixedBlockTest, WritesInsideTheBlockOnly)
{
    const uint8_t data[4] = {0xA0, 0xA1, 0xA2, 0xA3};
    mStream.Seek(8, zv::SeekOrigin::Begin);
    // 8 + 4 = 12 passes the end of the ten-byte block. The write is refused as a whole: the two
    // bytes that would fit are not written either.
    EXPECT_THROW(mStream.Write(data, 4), zv::ArgumentException);
    EXPECT_EQ(8, mStream.GetPosition());
    EXPECT_EQ(Bytes(10), mBlock);

    // 8 + 2 = 10 fills the block exactly and is allowed. The bytes then appear in mBlock, because
    // the stream works on the caller's memory.
    mStream.Write(data, 2);
    EXPECT_EQ(10, mStream.GetPosition());
    EXPECT_EQ(0xA0, mBlock[8]);
    EXPECT_EQ(0xA1, mBlock[9]);
    EXPECT_EQ(10, mStream.GetLength());
}

TEST_F(FixedBlockTest, AHugeCountDoesNotWrapPastTheSizeCheck)
{
    const uint8_t data[1] = {0xEE};
    mStream.Seek(8, zv::SeekOrigin::Begin);
    // 8 + (max - 4) wraps around to 3, which would pass a plain end test.
    EXPECT_THROW(mStream.Write(data, std::numeric_limits<size_t>::max() - 4), zv::ArgumentException);
    EXPECT_EQ(8, mStream.GetPosition());
    EXPECT_EQ(Bytes(10), mBlock);

    auto growable = zv::MemoryStream::Create();
    growable->Write(data, 1);
    // A growable stream needs the same care: 1 plus the largest size_t wraps to 0, which would
    // look like no growth at all.
    EXPECT_THROW(growable->Write(data, std::numeric_limits<size_t>::max()), zv::ArgumentException);
    EXPECT_EQ(1, growable->GetLength());
    EXPECT_EQ(1, growable->GetPosition());
}

TEST_F(FixedBlockTest, GetBufferChecksTheIndex)
{
    // Index 9 is the last valid one, and the pointer leads into the caller's block, not into a
    // copy.
    EXPECT_EQ(mBlock.data() + 9, mStream.GetBuffer(9));
    EXPECT_THROW(mStream.GetBuffer(10), zv::ArgumentException);
}

TEST(MemoryStream, ReadOnlyViewRefusesWrites)
{
    const auto data = Bytes(4);
    auto stream = zv::MemoryStream::Create(data.data(), data.size(), false);
    EXPECT_TRUE(stream->CanRead());
    EXPECT_FALSE(stream->CanWrite());
    const uint8_t byte = 0;
    EXPECT_THROW(stream->Write(&byte, 1), zv::InvalidOperationException);
    EXPECT_EQ(0, stream->GetPosition());
    // Index 0 lies inside the four bytes, so the refusal comes from the view being read-only and
    // not from the range.
    EXPECT_THROW(stream->GetBuffer(0), zv::ArgumentException);
}

TEST(MemoryStream, PrivateCopyOutlivesTheCallersBlock)
{
    // Held by a pointer so that the block can be freed while the stream is still in use.
    auto block = std::make_unique<std::vector<uint8_t>>(Bytes(6));
    auto stream = zv::MemoryStream::Create(block->data(), block->size(), true);
    // From here the stream has only its own copy; one that still referred to the block would read
    // freed memory.
    block.reset();
    EXPECT_TRUE(stream->CanWrite());
    uint8_t buffer[6] = {};
    EXPECT_EQ(6u, stream->Read(buffer, 6));
    EXPECT_EQ(Bytes(6), std::vector<uint8_t>(buffer, buffer + 6));
    const uint8_t byte = 0x55;
    stream->Seek(0, zv::SeekOrigin::Begin);
    stream->Write(&byte, 1);
    EXPECT_EQ(0x55, *stream->GetBuffer(0));
    stream->Seek(6, zv::SeekOrigin::Begin);
    // The private copy can be written but does not grow, so a single byte at the end, offset 6, is
    // refused.
    EXPECT_THROW(stream->Write(&byte, 1), zv::ArgumentException);
}

TEST(MemoryStream, InitializeSizesTheGrowableStorage)
{
    auto stream = zv::MemoryStream::Create();
    const auto data = Bytes(3);
    stream->Write(data.data(), 3);
    // Sets the length to 512 and moves the position from 3 back to 0. The bytes written earlier
    // are kept and the added ones are zero, as the checks at index 0 and 511 show.
    stream->Initialize(512);
    EXPECT_EQ(512, stream->GetLength());
    EXPECT_EQ(0, stream->GetPosition());
    EXPECT_EQ(1, *stream->GetBuffer(0));
    EXPECT_EQ(0, *stream->GetBuffer(511));
    // The length is also the bound for GetBuffer, so 511 is the last index it accepts.
    EXPECT_THROW(stream->GetBuffer(512), zv::ArgumentException);
}

}  // namespace
