/*
 * Tests BinaryReader over small in-memory streams: byte order, sign extension, short data, bad
 * arguments and seeking. A read moves the position of the stream, and the tests step back with
 * relative seeks to read the same bytes in another way. Typed reads throw when data runs out,
 * while the raw Read returns a smaller count.
 */
#include "IO/BinaryReader.h"

#include "Base/Exception.h"
#include "IO/MemoryStream.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace {

// The vector is destroyed on return and the tests read afterwards, so the stream cannot depend on
// its memory.
zv::RefPtr<zv::MemoryStream> StreamOf(std::vector<uint8_t> bytes)
{
    return zv::MemoryStream::Create(bytes.data(), bytes.size(), true);
}

TEST(BinaryReader, ReadsIntegersInBothByteOrders)
{
    auto stream = StreamOf({0x01, 0x02, 0x03, 0x04, 0x01, 0x02, 0x03, 0x04});
    zv::BinaryReader reader(stream.Get());
    EXPECT_EQ(0x04030201u, reader.ReadUInt32(zv::ByteOrder::LittleEndian));
    EXPECT_EQ(0x01020304u, reader.ReadUInt32(zv::ByteOrder::BigEndian));
    EXPECT_TRUE(reader.IsEOF());

    auto wide = StreamOf({1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 6, 7, 8, 0xFE, 0xFF, 0xFF, 0xFE});
    zv::BinaryReader wideReader(wide.Get());
    EXPECT_EQ(0x0807060504030201u, wideReader.ReadUInt64(zv::ByteOrder::LittleEndian));
    EXPECT_EQ(0x0102030405060708, wideReader.ReadInt64(zv::ByteOrder::BigEndian));
    // FE FF read low byte first and FF FE read high byte first are both 0xFFFE, which is -2 as a
    // signed 16-bit value.
    EXPECT_EQ(-2, wideReader.ReadInt16(zv::ByteOrder::LittleEndian));
    EXPECT_EQ(-2, wideReader.ReadInt16(zv::ByteOrder::BigEndian));
}

TEST(BinaryReader, SignedAndUnsignedWidening)
{
    struct Case
    {
        int byteCount;
        std::vector<uint8_t> bytes;
        int64_t signedValue;
        uint64_t unsignedValue;
    };
    // The same bytes are read as signed and as unsigned. FE FF FF FF is -2 or 4294967294; the
    // eight-byte row has its top bit clear, so both readings agree.
    const Case cases[] = {
        {1, {0xFF}, -1, 0xFF},
        {2, {0xFF, 0xFF}, -1, 0xFFFF},
        {4, {0xFE, 0xFF, 0xFF, 0xFF}, -2, 0xFFFFFFFE},
        {8, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F}, INT64_MAX, 0x7FFFFFFFFFFFFFFF},
    };
    for (const Case& c : cases) {
        auto stream = StreamOf(c.bytes);
        zv::BinaryReader reader(stream.Get());
        EXPECT_EQ(c.signedValue, reader.ReadInt(c.byteCount, zv::ByteOrder::LittleEndian)) << c.byteCount;
        // Seeks from the current position, back to the start of the value just read.
        reader.Seek(-c.byteCount);
        EXPECT_EQ(c.unsignedValue, reader.ReadUInt(c.byteCount, zv::ByteOrder::LittleEndian)) << c.byteCount;
    }
    auto stream = StreamOf({0xFF, 0xFF});
    zv::BinaryReader reader(stream.Get());
    EXPECT_EQ(-1, reader.ReadInt16(zv::ByteOrder::LittleEndian));
    reader.Seek(-2);
    EXPECT_EQ(65535, reader.ReadUInt16(zv::ByteOrder::LittleEndian));
}

TEST(BinaryReader, ShortDataRaisesEndOfStreamAndIsConsumed)
{
    auto stream = StreamOf({1, 2, 3});
    zv::BinaryReader reader(stream.Get());
    EXPECT_THROW(reader.ReadUInt32(zv::ByteOrder::LittleEndian), zv::EndOfStreamException);
    // The failed read has used up the three bytes that were there. A caller who wants them must
    // seek back.
    EXPECT_EQ(3, reader.GetPosition());
    EXPECT_TRUE(reader.IsEOF());
    EXPECT_THROW(reader.ReadInt8(), zv::EndOfStreamException);
    // Its base is the I/O failure.
    EXPECT_THROW(reader.ReadUInt8(), zv::IOException);

    // 00 00 80 3F is 0x3F800000 in little-endian order, the float 1.0. Three bytes remain, too few
    // for a double and, after seeking back, for a float.
    auto floats = StreamOf({0, 0, 0x80, 0x3F, 0, 0, 0});
    zv::BinaryReader floatReader(floats.Get());
    EXPECT_EQ(1.0f, floatReader.ReadFloat());
    EXPECT_THROW(floatReader.ReadDouble(), zv::EndOfStreamException);
    floatReader.Seek(-3);
    EXPECT_THROW(floatReader.ReadFloat(), zv::EndOfStreamException);
}

TEST(BinaryReader, RefusesBadCountsAndNullStreams)
{
    auto stream = StreamOf({1, 2, 3, 4});
    zv::BinaryReader reader(stream.Get());
    EXPECT_THROW(reader.ReadInt(3, zv::ByteOrder::LittleEndian), zv::ArgumentException);
    EXPECT_THROW(reader.ReadUInt(0, zv::ByteOrder::BigEndian), zv::ArgumentException);
    // A refused byte count fails before anything is read, so the position has not moved.
    EXPECT_EQ(0, reader.GetPosition());
    EXPECT_THROW(zv::BinaryReader{nullptr}, zv::ArgumentException);
}

TEST(BinaryReader, RawReadsAndSeeksPassThroughTheStream)
{
    // The bytes are copied in the host's order, so ReadDouble must use the same one to give 2.5.
    const double value = 2.5;
    std::vector<uint8_t> bytes(sizeof(value));
    std::memcpy(bytes.data(), &value, sizeof(value));
    bytes.push_back(9);
    auto stream = StreamOf(bytes);
    zv::BinaryReader reader(stream.Get());
    EXPECT_EQ(2.5, reader.ReadDouble());
    reader.Seek(-4);
    const uint32_t high = reader.ReadUInt32(zv::ByteOrder::LittleEndian);
    reader.Seek(-4);
    EXPECT_EQ(high, reader.ReadUInt32(zv::ByteOrder::LittleEndian));
    uint8_t buffer[4] = {};
    // One byte is left of the four requested, so the count is 1; at the end it is 0, without an
    // exception.
    EXPECT_EQ(1, reader.Read(buffer, 4));
    EXPECT_EQ(9, buffer[0]);
    EXPECT_EQ(0, reader.Read(buffer, 4));
    // A seek to before the start stops at 0 instead of failing, and the end-of-file state is gone.
    reader.Seek(-100);
    EXPECT_EQ(0, reader.GetPosition());
    EXPECT_FALSE(reader.IsEOF());
}

TEST(BinaryReader, HoldsAReferenceOnItsStream)
{
    auto stream = StreamOf({1});
    {
        zv::BinaryReader reader(stream.Get());
        // One reference is the test's and one the reader's, which gives it back when it is
        // destroyed.
        EXPECT_EQ(2, stream->GetReferenceCount());
    }
    EXPECT_EQ(1, stream->GetReferenceCount());
}

}  // namespace
