/*
 * Reads numbers and raw bytes from a stream, with one stream read per value and no buffer of its
 * own. The typed readers end in ReadBytes, which throws when the stream gives fewer bytes than
 * asked. Integers wider than a byte pass through ReadOrdered, which turns the bytes round when the
 * requested order is not the machine's. Read differs: it hands back the short count and leaves the
 * end of the data to the caller.
 */
#include "IO/BinaryReader.h"

#include "Base/Environment.h"
#include "Base/Exception.h"

#include <algorithm>
#include <cstring>

namespace zv {

BinaryReader::BinaryReader(Stream* stream)
{
    if (stream == nullptr) {
        ZV_THROW(ArgumentException("stream is null"));
    }
    mStream = stream;
}

void BinaryReader::ReadBytes(void* buffer, int count)
{
    // count must not be negative, as the cast would make it a huge size.
    if (mStream->Read(buffer, static_cast<size_t>(count)) < static_cast<size_t>(count)) {
        ZV_THROW(EndOfStreamException());
    }
}

void BinaryReader::ReadOrdered(void* buffer, int count, ByteOrder order)
{
    ReadBytes(buffer, count);
    if (order != Environment::GetByteOrder()) {
        auto* bytes = static_cast<uint8_t*>(buffer);
        // The bytes 12 34 read as big-endian on a little-endian machine become 34 12 in memory,
        // which is the value 0x1234.
        std::reverse(bytes, bytes + count);
    }
}

int8_t BinaryReader::ReadInt8()
{
    int8_t value = 0;
    ReadBytes(&value, 1);
    return value;
}

uint8_t BinaryReader::ReadUInt8()
{
    uint8_t value = 0;
    ReadBytes(&value, 1);
    return value;
}

int16_t BinaryReader::ReadInt16(ByteOrder order)
{
    int16_t value = 0;
    ReadOrdered(&value, 2, order);
    return value;
}

int32_t BinaryReader::ReadInt32(ByteOrder order)
{
    int32_t value = 0;
    ReadOrdered(&value, 4, order);
    return value;
}

int64_t BinaryReader::ReadInt64(ByteOrder order)
{
    int64_t value = 0;
    ReadOrdered(&value, 8, order);
    return value;
}

uint16_t BinaryReader::ReadUInt16(ByteOrder order)
{
    uint16_t value = 0;
    ReadOrdered(&value, 2, order);
    return value;
}

uint32_t BinaryReader::ReadUInt32(ByteOrder order)
{
    uint32_t value = 0;
    ReadOrdered(&value, 4, order);
    return value;
}

uint64_t BinaryReader::ReadUInt64(ByteOrder order)
{
    uint64_t value = 0;
    ReadOrdered(&value, 8, order);
    return value;
}

// The value is sign-extended to 64 bits: a single byte 0xFF gives -1 here but 255 from ReadUInt. A
// width such as 3 throws before anything is read.
int64_t BinaryReader::ReadInt(int byteCount, ByteOrder order)
{
    switch (byteCount) {
    case 1:
        return ReadInt8();
    case 2:
        return ReadInt16(order);
    case 4:
        return ReadInt32(order);
    case 8:
        return ReadInt64(order);
    default:
        ZV_THROW(ArgumentException("byteCount %d", byteCount));
    }
}

uint64_t BinaryReader::ReadUInt(int byteCount, ByteOrder order)
{
    switch (byteCount) {
    case 1:
        return ReadUInt8();
    case 2:
        return ReadUInt16(order);
    case 4:
        return ReadUInt32(order);
    case 8:
        return ReadUInt64(order);
    default:
        ZV_THROW(ArgumentException("byteCount %d", byteCount));
    }
}

// No order is taken: the four bytes are used as they lie, in the machine's own order.
float BinaryReader::ReadFloat()
{
    float value = 0;
    ReadBytes(&value, 4);
    return value;
}

double BinaryReader::ReadDouble()
{
    double value = 0;
    ReadBytes(&value, 8);
    return value;
}

int BinaryReader::Read(void* buffer, int count)
{
    ZV_ASSERT(mStream.Get() != 0);
    // A zero or negative count returns without a read, so the cast below sees positive values.
    if (count <= 0) {
        return 0;
    }
    return static_cast<int>(mStream->Read(buffer, static_cast<size_t>(count)));
}

void BinaryReader::Seek(int offset)
{
    ZV_ASSERT(mStream.Get() != 0);
    mStream->Seek(offset, SeekOrigin::Current);
}

int64_t BinaryReader::GetPosition()
{
    ZV_ASSERT(mStream.Get() != 0);
    return mStream->GetPosition();
}

bool BinaryReader::IsEOF()
{
    ZV_ASSERT(mStream.Get() != 0);
    return mStream->GetPosition() >= mStream->GetLength();
}

}  // namespace zv
