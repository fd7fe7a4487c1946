#pragma once

#include "TextFuzzEntryPoints.h"

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/BinaryReader.h"
#include "IO/MemoryStream.h"
#include "IO/Stream.h"
#include "IO/StreamReader.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Entry points for the readers over streams: the text reader decodes a
// stream of any encoding chunk by chunk, the binary reader reads typed
// values. Their streams hand out short reads as the input says.
namespace zv::fuzz::stream {

using text::ByteSource;
using text::Check;

// A read-only stream over the caller's bytes whose reads stop short by a
// repeating pattern of counts, never 0 before the end.
class ShortReadStream : public Stream
{
public:
    ShortReadStream(const uint8_t* data, size_t size, uint8_t pattern)
        : mData(data), mSize(size), mPattern(pattern)
    {
    }

    bool CanRead() const override { return true; }
    bool CanWrite() const override { return false; }
    int64_t GetLength() override { return static_cast<int64_t>(mSize); }
    int64_t GetPosition() override { return static_cast<int64_t>(mPosition); }
    size_t Read(void* buffer, size_t byteCount) override
    {
        static const size_t kCounts[] = {1, 2, 3, 7, 64, 511, 513, 1024};
        size_t count = kCounts[(mPattern + mReads++) % 8];
        count = count < byteCount ? count : byteCount;
        count = count < mSize - mPosition ? count : mSize - mPosition;
        std::memcpy(buffer, mData + mPosition, count);
        mPosition += count;
        return count;
    }
    void Write(const void*, size_t) override { ZV_THROW(NotImplementedException()); }
    void Seek(int64_t offset, SeekOrigin origin) override
    {
        const int64_t base = origin == SeekOrigin::Begin     ? 0
                             : origin == SeekOrigin::Current ? static_cast<int64_t>(mPosition)
                                                             : static_cast<int64_t>(mSize);
        const int64_t target = base + offset;
        mPosition = target < 0 ? 0 : target > static_cast<int64_t>(mSize) ? mSize : static_cast<size_t>(target);
    }
    void Flush() override {}

private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPosition = 0;
    uint8_t mPattern;
    unsigned mReads = 0;
};

struct ReadOutcome
{
    bool failed = false;
    std::string text;
};

inline ReadOutcome ReadWhole(Stream* stream, Encoding* encoding)
{
    ReadOutcome outcome;
    try {
        RefPtr<StreamReader> reader(new StreamReader(stream, encoding), false);
        const GenericString<char> text = reader->ReadToEnd();
        outcome.text.assign(text.c_str(), static_cast<size_t>(text.GetLength()));
        Check(reader->IsEOF());
        Check(reader->Read() == -1);
    } catch (const Exception&) {
        outcome.failed = true;
    }
    return outcome;
}

// Character by character, each Peek agreeing with the Read after it.
inline ReadOutcome ReadByCharacter(Stream* stream, Encoding* encoding, size_t limit)
{
    ReadOutcome outcome;
    try {
        RefPtr<StreamReader> reader(new StreamReader(stream, encoding), false);
        for (;;) {
            const int peeked = reader->Peek();
            const int ch = reader->Read();
            Check(peeked == ch);
            if (ch < 0) {
                break;
            }
            Check(ch <= 255);
            outcome.text += static_cast<char>(ch);
            Check(outcome.text.size() <= limit);
        }
    } catch (const Exception&) {
        outcome.failed = true;
    }
    return outcome;
}

// Lines join back to the text with their ends taken out.
inline void ReadByLine(Stream* stream, Encoding* encoding, const ReadOutcome& whole, size_t limit, bool compare)
{
    std::string joined;
    bool failed = false;
    try {
        RefPtr<StreamReader> reader(new StreamReader(stream, encoding), false);
        GenericString<char> line;
        for (size_t lines = 0; reader->ReadLine(&line); ++lines) {
            Check(lines <= limit);
            joined.append(line.c_str(), static_cast<size_t>(line.GetLength()));
        }
    } catch (const Exception&) {
        failed = true;
    }
    if (compare && !failed && !whole.failed) {
        std::string expected;
        for (char ch : whole.text) {
            if (ch != '\r' && ch != '\n') {
                expected += ch;
            }
        }
        Check(joined == expected);
    }
}

inline void FuzzStreamReader(const uint8_t* data, size_t size)
{
    ByteSource source(data, size);
    const text::DecodingEntry& entry = text::Decodings()[source.Take() % text::Decodings().size()];
    const uint8_t pattern = source.Take();
    const uint8_t* bytes = source.Rest();
    const size_t length = source.RestSize();
    Encoding* encoding = const_cast<Encoding*>(entry.encoding);
    // Every byte makes at most a few characters of the system code page.
    const size_t limit = length * 8 + 16;

    RefPtr<MemoryStream> memory = MemoryStream::Create(bytes, length, false);
    const ReadOutcome whole = ReadWhole(memory.Get(), encoding);
    // The same chunks read one character at a time give the same text.
    RefPtr<MemoryStream> again = MemoryStream::Create(bytes, length, false);
    const ReadOutcome characters = ReadByCharacter(again.Get(), encoding, limit);
    Check(whole.failed == characters.failed);
    if (!whole.failed) {
        Check(whole.text == characters.text);
    }
    // A stream that stops short before its end breaks the stream contract
    // (a short read is the end), and a chunk of a few bytes may then need
    // more room than its size promises: the reader must survive it, and its
    // lines must still join to the same text when both succeed.
    RefPtr<ShortReadStream> shortReads(new ShortReadStream(bytes, length, pattern), false);
    ReadByCharacter(shortReads.Get(), encoding, limit);
    RefPtr<MemoryStream> lineReads = MemoryStream::Create(bytes, length, false);
    ReadByLine(lineReads.Get(), encoding, whole, limit, true);
    // Other chunks give the same text only where the decoder keeps what a
    // border cuts.
    const std::unique_ptr<Decoder> probe(entry.encoding->CreateDecoder());
    const bool kept = probe->CanRemain() &&
                      (entry.rule == text::SplitRule::Always ||
                       (entry.rule == text::SplitRule::NoZeroByte && std::memchr(bytes, 0, length) == nullptr));
    RefPtr<ShortReadStream> shortLines(new ShortReadStream(bytes, length, static_cast<uint8_t>(pattern + 3)), false);
    ReadByLine(shortLines.Get(), encoding, whole, limit, kept);
}

// The binary reader runs the operations the input names over the rest of
// it; only the end of the stream may stop a typed read.
inline void FuzzBinaryReader(const uint8_t* data, size_t size)
{
    ByteSource source(data, size);
    const uint8_t operations = static_cast<uint8_t>(source.Take() % 32);
    const uint8_t pattern = source.Take();
    std::vector<uint8_t> program;
    for (uint8_t i = 0; i < operations; ++i) {
        program.push_back(source.Take());
    }
    RefPtr<ShortReadStream> stream(new ShortReadStream(source.Rest(), source.RestSize(), pattern), false);
    const int64_t length = static_cast<int64_t>(source.RestSize());
    BinaryReader reader(stream.Get());
    for (uint8_t op : program) {
        const ByteOrder order = (op & 0x80) != 0 ? ByteOrder::BigEndian : ByteOrder::LittleEndian;
        const int64_t before = reader.GetPosition();
        try {
            switch (op % 16) {
            case 0: reader.ReadInt8(); break;
            case 1: reader.ReadUInt8(); break;
            case 2: reader.ReadInt16(order); break;
            case 3: reader.ReadInt32(order); break;
            case 4: reader.ReadInt64(order); break;
            case 5: reader.ReadUInt16(order); break;
            case 6: reader.ReadUInt32(order); break;
            case 7: reader.ReadUInt64(order); break;
            case 8: reader.ReadInt((op & 0x70) == 0x70 ? 3 : 1 << ((op >> 4) & 3), order); break;
            case 9: reader.ReadUInt(1 << ((op >> 4) & 3), order); break;
            case 10: reader.ReadFloat(); break;
            case 11: reader.ReadDouble(); break;
            case 12: {
                uint8_t buffer[64];
                const int count = (op >> 4) * 4;
                const int got = reader.Read(buffer, count);
                Check(got >= 0 && got <= count);
                break;
            }
            case 13: reader.Seek(static_cast<int>(op >> 4) - 4); break;
            case 14: reader.IsEOF(); break;
            default: reader.ReadInt(8, order); break;
            }
        } catch (const EndOfStreamException&) {
            // A short read is the stream's end by the stream's contract, so
            // it may come before the last byte of this one.
            Check(reader.GetPosition() <= length);
            return;
        } catch (const ArgumentException&) {
            Check(reader.GetPosition() == before);
        }
        const int64_t after = reader.GetPosition();
        Check(after >= 0 && after <= length);
        Check(op % 16 == 13 || after >= before);
    }
}

}  // namespace zv::fuzz::stream
