#include "Audio/Mp3Decoder.h"

#include "Base/Exception.h"
#include "Threading/MutexScopedLock.h"

#include <cstring>
#include <limits>

namespace zv::detail {

namespace {

constexpr const char FileSizeMessage[] = "mp3 file size is invalid.";
constexpr const char TagMessage[] = "not found mp3 tag.";
constexpr const char FrameHeaderMessage[] = "not found mp3 frame header.";
constexpr const char LayerMessage[] = "( ( data[1] >> 1 & 0x03 ) != 1 )";

constexpr uint32_t ID3v2HeaderSize = 10;
constexpr uint32_t ID3v1TagSize = 128;
constexpr size_t FrameSearchChunk = 4096;

// Layer III tables by header index; 0 marks the free, bad and reserved
// entries, which give no usable frame.
struct MpegVersion
{
    uint8_t versionBits;
    uint16_t bitrates[16];  // kbit/s
    uint32_t sampleRates[4];
    uint32_t frameLengthFactor;
};

constexpr MpegVersion MpegVersions[] = {
    {3, {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}, {44100, 48000, 32000, 0}, 144000},
    {2, {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}, {22050, 24000, 16000, 0}, 72000},
};

}  // namespace

Mp3Decoder::Mp3Decoder() : Mp3Decoder(&Mp3Converter::Create) {}

Mp3Decoder::Mp3Decoder(ConverterFactory makeConverter)
    : mMakeConverter(std::move(makeConverter)), mConverter(mMakeConverter ? mMakeConverter() : nullptr)
{
}

Mp3Decoder::~Mp3Decoder() = default;

void Mp3Decoder::Create(Stream* stream)
{
    if (stream == nullptr) {
        ZV_THROW(ArgumentException("stream is null"));
    }
    if (!mConverter) {
        ZV_THROW(InvalidOperationException("no MP3 converter"));
    }
    mStream = stream;
    mStream->Seek(0, SeekOrigin::Begin);
    mDataOffset = 0;

    ReadTags();
    ReadFrameHeader();

    mConverter->Open(mMpegFormat, &mWaveFormat);
    if (mWaveFormat.nChannels == 0 || mWaveFormat.wBitsPerSample == 0) {
        ZV_THROW(InvalidOperationException("the converter suggested no PCM format"));
    }
    mOnmemoryPCMBufferSize = mConverter->GetOutputSize(mSourceDataSize);
    mBytesPerSec = mConverter->GetOutputSize(mMpegFormat.wfx.nAvgBytesPerSec);
    mReadBuffer.resize(mMpegFormat.wfx.nAvgBytesPerSec);
    mTotalUnits = mOnmemoryPCMBufferSize / mWaveFormat.nChannels * 8 / mWaveFormat.wBitsPerSample;
}

void Mp3Decoder::ReadTags()
{
    const int64_t length = mStream->GetLength();
    if (length < 0 || length > std::numeric_limits<uint32_t>::max()) {
        ZV_THROW(InvalidFormatException(FileSizeMessage));
    }
    mSourceDataSize = static_cast<uint32_t>(length);
    uint8_t header[ID3v2HeaderSize];
    if (mStream->Read(header, sizeof(header)) < sizeof(header)) {
        ZV_THROW(InvalidFormatException(FileSizeMessage));
    }
    if (std::memcmp(header, "ID3", 3) == 0) {
        const uint64_t tagSize = (static_cast<uint64_t>(header[6]) << 21 | static_cast<uint64_t>(header[7]) << 14 |
                                  static_cast<uint64_t>(header[8]) << 7 | header[9]) +
                                 ID3v2HeaderSize;
        // A tag said to reach past the end would leave a wrapped data size.
        if (tagSize > mSourceDataSize) {
            ZV_THROW(InvalidFormatException(FileSizeMessage));
        }
        mID3v2TagSize = static_cast<uint32_t>(tagSize);
        mDataOffset = mID3v2TagSize;
        mSourceDataSize -= mID3v2TagSize;
    } else {
        if (length < static_cast<int64_t>(ID3v1TagSize)) {
            ZV_THROW(InvalidFormatException(TagMessage));
        }
        mStream->Seek(-static_cast<int64_t>(ID3v1TagSize), SeekOrigin::End);
        uint8_t tag[3];
        if (mStream->Read(tag, sizeof(tag)) < sizeof(tag)) {
            ZV_THROW(InvalidFormatException(TagMessage));
        }
        if (std::memcmp(tag, "TAG", 3) == 0) {
            mSourceDataSize -= ID3v1TagSize;
        }
    }
    mStream->Seek(0, SeekOrigin::Begin);
}

void Mp3Decoder::ReadFrameHeader()
{
    // The first frame sync at or after the tag, whatever lies before it.
    mStream->Seek(mID3v2TagSize, SeekOrigin::Begin);
    uint8_t window[FrameSearchChunk + 3];
    size_t held = 0;
    const uint8_t* data = nullptr;
    while (data == nullptr) {
        const size_t read = mStream->Read(window + held, FrameSearchChunk);
        held += read;
        for (size_t i = 0; i + 4 <= held; ++i) {
            if (window[i] == 0xFF && (window[i + 1] & 0xE0) == 0xE0) {
                data = window + i;
                break;
            }
        }
        if (data != nullptr) {
            break;
        }
        if (read == 0) {
            ZV_THROW(InvalidFormatException(FrameHeaderMessage));
        }
        const size_t kept = held < 3 ? held : 3;
        std::memmove(window, window + held - kept, kept);
        held = kept;
    }

    const uint8_t versionBits = data[1] >> 3 & 0x03;
    const MpegVersion* version = nullptr;
    for (const MpegVersion& entry : MpegVersions) {
        if (entry.versionBits == versionBits) {
            version = &entry;
        }
    }
    if (version == nullptr) {
        ZV_THROW(InvalidFormatException(FrameHeaderMessage));
    }
    if ((data[1] >> 1 & 0x03) != 1) {
        ZV_THROW(InvalidFormatException(LayerMessage));
    }
    const uint32_t bitrate = version->bitrates[data[2] >> 4];
    const uint32_t sampleRate = version->sampleRates[data[2] >> 2 & 0x03];
    const uint32_t padding = data[2] >> 1 & 0x01;
    const uint32_t channelMode = data[3] >> 6;
    // Free format, a bad bitrate or a reserved rate describe no frame.
    if (bitrate == 0 || sampleRate == 0) {
        ZV_THROW(InvalidFormatException(FrameHeaderMessage));
    }

    WaveFormatEx& wfx = mMpegFormat.wfx;
    wfx.wFormatTag = 0x55;
    wfx.nChannels = channelMode == 3 ? 1 : 2;
    wfx.nSamplesPerSec = sampleRate;
    wfx.nAvgBytesPerSec = bitrate * 1000 / 8;
    wfx.nBlockAlign = 1;
    wfx.wBitsPerSample = 0;
    wfx.cbSize = 12;
    mMpegFormat.wID = 1;
    mMpegFormat.fdwFlags = padding != 0 ? 1 : 2;
    mMpegFormat.nBlockSize = static_cast<uint16_t>(bitrate * version->frameLengthFactor / sampleRate + padding);
    mMpegFormat.nFramesPerBlock = 1;
    mMpegFormat.nCodecDelay = 1393;
}

void Mp3Decoder::GetLoopState(uint32_t* begin, uint32_t* length) const
{
    if (begin != nullptr) {
        *begin = 0;
    }
    if (length != nullptr) {
        *length = 0;
    }
}

void Mp3Decoder::FillOnmemoryBuffer()
{
    MutexScopedLock lock(mLock);
    if (mOnmemoryPCMBuffer) {
        return;
    }
    if (mStream.IsNull()) {
        ZV_THROW(InvalidOperationException("the source stream was released"));
    }
    // The tags were measured against the stream's length, so the data fit.
    std::vector<uint8_t> source(mSourceDataSize);
    mStream->Seek(mDataOffset, SeekOrigin::Begin);
    if (mStream->Read(source.data(), source.size()) < source.size()) {
        ZV_THROW(InvalidFormatException());
    }
    // A conversion of its own: a streaming player of the same cached file
    // may be halfway through the decoder's, which must go on undisturbed;
    // the source stays for it as well.
    std::unique_ptr<Mp3Converter> converter = mMakeConverter();
    if (!converter) {
        ZV_THROW(InvalidOperationException("no MP3 converter"));
    }
    WaveFormatEx format{};
    converter->Open(mMpegFormat, &format);
    const uint32_t capacity = converter->GetOutputSize(mSourceDataSize);
    auto block = std::make_unique<uint8_t[]>(capacity);
    uint32_t used = 0;
    uint32_t produced = 0;
    converter->Convert(Mp3Converter::Mode::Whole, source.data(), mSourceDataSize, block.get(), capacity, &used,
                       &produced);
    mOnmemoryPCMBuffer = std::move(block);
    mOnmemoryPCMBufferSize = produced;
}

void Mp3Decoder::Read(uint32_t position, void* buffer, uint32_t bufferSize, uint32_t* outReadSize,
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
    if (buffer == nullptr || bufferSize == 0) {
        return;
    }
    std::memset(buffer, 0, bufferSize);
    uint32_t count = 0;
    if (position < mSourceDataSize) {
        mStream->Seek(mDataOffset + position, SeekOrigin::Begin);
        const uint32_t left = mSourceDataSize - position;
        const auto wanted = static_cast<uint32_t>(mReadBuffer.size() < left ? mReadBuffer.size() : left);
        count = static_cast<uint32_t>(mStream->Read(mReadBuffer.data(), wanted));
    }
    uint32_t used = 0;
    uint32_t produced = 0;
    mConverter->Convert(mFirstConversion ? Mp3Converter::Mode::Start : Mp3Converter::Mode::Continue,
                        mReadBuffer.data(), count, static_cast<uint8_t*>(buffer), bufferSize, &used, &produced);
    mFirstConversion = false;
    if (outReadSize != nullptr) {
        *outReadSize = used;
    }
    if (outWriteSize != nullptr) {
        *outWriteSize = produced;
    }
}

void Mp3Decoder::Reset()
{
    MutexScopedLock lock(mLock);
    mFirstConversion = true;
}

}  // namespace zv::detail
