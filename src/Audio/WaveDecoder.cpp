#include "Audio/WaveDecoder.h"

#include "Base/Assert.h"
#include "Base/Exception.h"
#include "IO/BinaryReader.h"
#include "Threading/MutexScopedLock.h"

#include <cstring>

namespace zv::detail {

namespace {

constexpr uint32_t FormatChunkFieldsSize = 16;

constexpr const char ShortDataMessage[] =
    "read file size is incorrect.\nThere is a possibility that the file is corrupted.";

bool IsChunk(const uint8_t (&id)[4], const char* name)
{
    return std::memcmp(id, name, 4) == 0;
}

constexpr uint32_t ExtensibleChunkSize = FormatChunkFieldsSize + 2 + WaveFormatExtensible::ExtensionSize;

void SkipBytes(Stream* stream, uint32_t count)
{
    stream->Seek(static_cast<int64_t>(count), SeekOrigin::Current);
}

bool IsChunkId(const uint8_t* id)
{
    for (int i = 0; i < 4; ++i) {
        if (id[i] < 0x20 || id[i] > 0x7E) {
            return false;
        }
    }
    return true;
}

// A chunk of odd size is followed by a pad byte. Some writers leave it out:
// where a chunk header follows the unpadded size, the walk reads on there.
void SkipPadByte(Stream* stream, uint32_t chunkSize)
{
    if (chunkSize % 2 == 0) {
        return;
    }
    const int64_t unpadded = stream->GetPosition();
    uint8_t id[4];
    const bool header = stream->Read(id, sizeof(id)) == sizeof(id) && IsChunkId(id);
    stream->Seek(unpadded + (header ? 0 : 1), SeekOrigin::Begin);
}

}  // namespace

WaveDecoder::WaveDecoder() = default;

WaveDecoder::~WaveDecoder() = default;

void WaveDecoder::Create(Stream* stream)
{
    ZV_ASSERT(stream != nullptr);
    if (stream == nullptr) {
        ZV_THROW(ArgumentException("stream is null"));
    }
    mStream = stream;
    mStream->Seek(0, SeekOrigin::Begin);

    BinaryReader reader(stream);
    uint8_t header[12];
    if (reader.Read(header, sizeof(header)) != static_cast<int>(sizeof(header)) ||
        std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0) {
        ZV_THROW(InvalidFormatException());
    }

    for (;;) {
        uint8_t id[4];
        if (reader.Read(id, sizeof(id)) < static_cast<int>(sizeof(id))) {
            break;
        }
        const uint32_t size = reader.ReadUInt32(ByteOrder::LittleEndian);
        if (IsChunk(id, "fmt ")) {
            ReadFormat(reader, size);
        } else if (IsChunk(id, "data")) {
            mDataOffset = stream->GetPosition();
            // A size never patched by its writer (0xFFFFFFFF, or sox's
            // 0x7FFFF000), or a file cut short: the samples are what the
            // file holds.
            const int64_t held = stream->GetLength() - mDataOffset;
            mDataSize = held < static_cast<int64_t>(size) ? static_cast<uint32_t>(held > 0 ? held : 0) : size;
            break;
        } else {
            SkipBytes(stream, size);
        }
        SkipPadByte(stream, size);
    }

    if (mDataOffset == 0) {
        ZV_THROW(InvalidFormatException());
    }
    // Data before the format, or a format without channels or sample size,
    // would divide by zero below and give players nothing to play.
    const WaveFormatEx& format = mWaveFormat.Format;
    if (format.nChannels == 0 || format.wBitsPerSample == 0) {
        ZV_THROW(InvalidFormatException());
    }
    const uint64_t units = static_cast<uint64_t>(mDataSize / format.nChannels) * 8 / format.wBitsPerSample;
    mTotalUnits = static_cast<uint32_t>(units);
}

void WaveDecoder::ReadFormat(BinaryReader& reader, uint32_t size)
{
    WaveFormatEx& format = mWaveFormat.Format;
    mWaveFormat = WaveFormatExtensible{};
    format.wFormatTag = reader.ReadUInt16(ByteOrder::LittleEndian);
    format.nChannels = reader.ReadUInt16(ByteOrder::LittleEndian);
    format.nSamplesPerSec = reader.ReadUInt32(ByteOrder::LittleEndian);
    format.nAvgBytesPerSec = reader.ReadUInt32(ByteOrder::LittleEndian);
    format.nBlockAlign = reader.ReadUInt16(ByteOrder::LittleEndian);
    format.wBitsPerSample = reader.ReadUInt16(ByteOrder::LittleEndian);
    format.cbSize = 0;
    uint32_t read = FormatChunkFieldsSize;
    // The extension of an extensible format is kept for the voice; any other
    // format's extra bytes are skipped.
    if (format.wFormatTag == WaveFormatTag::Extensible && size >= ExtensibleChunkSize) {
        const uint16_t extensionSize = reader.ReadUInt16(ByteOrder::LittleEndian);
        mWaveFormat.wValidBitsPerSample = reader.ReadUInt16(ByteOrder::LittleEndian);
        mWaveFormat.dwChannelMask = reader.ReadUInt32(ByteOrder::LittleEndian);
        if (reader.Read(mWaveFormat.SubFormat, sizeof(mWaveFormat.SubFormat)) !=
            static_cast<int>(sizeof(mWaveFormat.SubFormat))) {
            ZV_THROW(EndOfStreamException());
        }
        read = ExtensibleChunkSize;
        if (extensionSize >= WaveFormatExtensible::ExtensionSize) {
            format.cbSize = WaveFormatExtensible::ExtensionSize;
        }
    }
    if (size > read) {
        SkipBytes(mStream.Get(), size - read);
    }
}

void WaveDecoder::GetLoopState(uint32_t* begin, uint32_t* length) const
{
    if (begin != nullptr) {
        *begin = 0;
    }
    if (length != nullptr) {
        *length = 0;
    }
}

void WaveDecoder::FillOnmemoryBuffer()
{
    MutexScopedLock lock(mLock);
    if (mOnmemoryPCMBuffer) {
        return;
    }
    if (mStream.IsNull()) {
        ZV_THROW(InvalidOperationException("the source stream was released"));
    }
    // A stream shorter than it said is refused before anything is allocated.
    const int64_t length = mStream->GetLength();
    if (mDataOffset > length || static_cast<int64_t>(mDataSize) > length - mDataOffset) {
        ZV_THROW(InvalidOperationException(ShortDataMessage));
    }
    // The block is kept only once it holds the whole data: a fill that
    // failed half-way must fail again, not hand out a half-zero block.
    std::unique_ptr<uint8_t[]> block = std::make_unique<uint8_t[]>(mDataSize);
    const int64_t position = mStream->GetPosition();
    mStream->Seek(mDataOffset, SeekOrigin::Begin);
    const size_t read = mStream->Read(block.get(), mDataSize);
    // The source stays: a streaming player of the same cached file still
    // reads from it.
    mStream->Seek(position, SeekOrigin::Begin);
    if (read < mDataSize) {
        ZV_THROW(InvalidOperationException(ShortDataMessage));
    }
    mOnmemoryPCMBuffer = std::move(block);
}

void WaveDecoder::Read(uint32_t position, void* buffer, uint32_t bufferSize, uint32_t* outReadSize,
                       uint32_t* outWriteSize)
{
    MutexScopedLock lock(mLock);
    if (mStream.IsNull()) {
        ZV_THROW(InvalidOperationException("the source stream was released"));
    }
    if (outReadSize != nullptr) {
        *outReadSize = 0;
    }
    if (outWriteSize != nullptr) {
        *outWriteSize = 0;
    }
    if (buffer == nullptr || bufferSize == 0 || outReadSize == nullptr || outWriteSize == nullptr) {
        return;
    }
    if (position >= mDataSize) {
        return;
    }
    mStream->Seek(mDataOffset + position, SeekOrigin::Begin);
    const uint32_t count = bufferSize < mDataSize - position ? bufferSize : mDataSize - position;
    const auto read = static_cast<uint32_t>(mStream->Read(buffer, count));
    *outReadSize = read;
    *outWriteSize = read;
}

}  // namespace zv::detail
