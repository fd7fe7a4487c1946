#pragma once

#include "Base/RefPtr.h"
#include "IO/ByteOrder.h"
#include "IO/Stream.h"

#include <cstdint>

namespace zv {

// Reads integers of a chosen byte order and IEEE floating-point values from
// a stream. Every typed read that meets the end of the stream raises
// zv::EndOfStreamException; the bytes it got are consumed.
class BinaryReader
{
public:
    // zv::ArgumentException for a null stream.
    explicit BinaryReader(Stream* stream);
    BinaryReader(const BinaryReader&) = delete;
    BinaryReader& operator=(const BinaryReader&) = delete;

    int8_t ReadInt8();
    uint8_t ReadUInt8();
    int16_t ReadInt16(ByteOrder order);
    int32_t ReadInt32(ByteOrder order);
    int64_t ReadInt64(ByteOrder order);
    uint16_t ReadUInt16(ByteOrder order);
    uint32_t ReadUInt32(ByteOrder order);
    uint64_t ReadUInt64(ByteOrder order);
    // byteCount 1, 2, 4 or 8, widened to 64 bits; other counts raise
    // zv::ArgumentException and read nothing.
    int64_t ReadInt(int byteCount, ByteOrder order);
    uint64_t ReadUInt(int byteCount, ByteOrder order);
    // In the machine's byte order.
    float ReadFloat();
    double ReadDouble();

    // The stream's own behaviour: short counts, no end-of-stream exception.
    int Read(void* buffer, int count);
    void Seek(int offset);
    int64_t GetPosition();
    bool IsEOF();

private:
    void ReadBytes(void* buffer, int count);
    void ReadOrdered(void* buffer, int count, ByteOrder order);

    RefPtr<Stream> mStream;
};

}  // namespace zv
