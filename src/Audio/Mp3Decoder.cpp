#include "Audio/Mp3Decoder.h"

#include "Base/Exception.h"
#include "Threading/MutexScopedLock.h"

#include <algorithm>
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

}  // namespace

Mp3Decoder::Mp3Decoder() : Mp3Decoder(Mp3Converter::Create()) {}

Mp3Decoder::Mp3Decoder(std::unique_ptr<Mp3Converter> converter) : mConverter(std::move(converter)) {}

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
    Mp3FrameIndex::Header first;
    ReadFrameHeader(&first);

    mConverter->Open(mMpegFormat, &mWaveFormat);
    if (mWaveFormat.nChannels == 0 || mWaveFormat.wBitsPerSample == 0 || mWaveFormat.nBlockAlign == 0) {
        ZV_THROW(InvalidOperationException("the converter suggested no PCM format"));
    }
    // The length is what the frames hold, not what the first frame's
    // bitrate makes of the file's size: a variable bitrate is no exception.
    mFrameIndex.Build(mStream.Get(), mDataOffset, mSourceDataSize, mFirstFramePosition, first);
    const uint64_t pcmSize = mFrameIndex.GetTotalSamples() * mWaveFormat.nBlockAlign;
    if (pcmSize > std::numeric_limits<uint32_t>::max()) {
        ZV_THROW(InvalidFormatException("PCM size %llu does not fit 32 bits", static_cast<unsigned long long>(pcmSize)));
    }
    mOnmemoryPCMBufferSize = static_cast<uint32_t>(pcmSize);
    mTotalUnits = static_cast<uint32_t>(mFrameIndex.GetTotalSamples());
    mBytesPerSec = mConverter->GetOutputSize(mMpegFormat.wfx.nAvgBytesPerSec);
    mReadBuffer.resize(std::max<size_t>(mMpegFormat.wfx.nAvgBytesPerSec, mFrameIndex.GetLongestFrame()));
    mFirstConversion = true;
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

void Mp3Decoder::ReadFrameHeader(Mp3FrameIndex::Header* header)
{
    // The first frame sync at or after the tag, whatever lies before it.
    mStream->Seek(mID3v2TagSize, SeekOrigin::Begin);
    uint8_t window[FrameSearchChunk + 3];
    uint64_t windowStart = mID3v2TagSize;  // stream position of window[0]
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
        windowStart += held - kept;
        held = kept;
    }
    const uint64_t position = windowStart + static_cast<uint64_t>(data - window) - static_cast<uint64_t>(mDataOffset);
    mFirstFramePosition = static_cast<uint32_t>(std::min<uint64_t>(position, std::numeric_limits<uint32_t>::max()));

    Mp3FrameIndex::Header& h = *header;
    Mp3FrameIndex::ReadHeader(data, &h);
    if (h.versionBits != 3 && h.versionBits != 2) {
        ZV_THROW(InvalidFormatException(FrameHeaderMessage));
    }
    if (h.layerBits != 1) {
        ZV_THROW(InvalidFormatException(LayerMessage));
    }
    // Free format, a bad bitrate or a reserved rate describe no frame.
    if (!h.IsUsable()) {
        ZV_THROW(InvalidFormatException(FrameHeaderMessage));
    }

    WaveFormatEx& wfx = mMpegFormat.wfx;
    wfx.wFormatTag = 0x55;
    wfx.nChannels = h.channelMode == 3 ? 1 : 2;
    wfx.nSamplesPerSec = h.sampleRate;
    wfx.nAvgBytesPerSec = h.bitrate * 1000 / 8;
    wfx.nBlockAlign = 1;
    wfx.wBitsPerSample = 0;
    wfx.cbSize = 12;
    mMpegFormat.wID = 1;
    mMpegFormat.fdwFlags = h.padding != 0 ? 1 : 2;
    mMpegFormat.nBlockSize = static_cast<uint16_t>(h.frameLength);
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
    // Sized by the frames, which Create found inside the stream's length.
    const uint32_t size = mOnmemoryPCMBufferSize;
    auto block = std::make_unique<uint8_t[]>(size != 0 ? size : 1);
    uint32_t produced = 0;
    Restart(0);
    mFilling = true;
    try {
        produced = Decode(block.get(), size);
    } catch (...) {
        mFilling = false;
        mFirstConversion = true;  // a later read starts afresh
        throw;
    }
    mFilling = false;
    mOnmemoryPCMBuffer = std::move(block);
    mOnmemoryPCMBufferSize = produced;
    mTotalUnits = produced / mWaveFormat.nBlockAlign;
    // The source stays, and a streaming player of the same cached file goes
    // on where it was: its next read starts afresh at its place, as a read
    // elsewhere does.
    mFirstConversion = true;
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
    if (mFirstConversion || position != mNextPosition) {
        Restart(position);
    }
    const uint32_t written = Decode(static_cast<uint8_t*>(buffer), bufferSize);
    // The position goes as far as the sound has come out: a frame the
    // converter still holds back is not passed, and the data end is reached
    // once everything is out. A read there goes on, one elsewhere starts
    // afresh, and the streaming player ends (or wraps) at the end.
    uint32_t reached = mSourceDataSize;
    if (!mDrained && mFrameIndex.GetFrameCount() != 0) {
        const uint64_t spf = mFrameIndex.GetSamplesPerFrame();
        const uint64_t fed = (mNextFrame - mFrameIndex.GetFirstAudioFrame()) * spf;
        const uint64_t pending = fed > mSampleIndex ? (fed - mSampleIndex + spf - 1) / spf : 0;
        const size_t frame = mNextFrame - std::min<uint64_t>(pending, mNextFrame);
        reached = frame < mFrameIndex.GetFrameCount() ? mFrameIndex.GetFrame(frame).offset
                                                        : mFrameIndex.GetFrame(frame - 1).offset;
    }
    reached = std::max(reached, position);
    mNextPosition = reached;
    if (outReadSize != nullptr) {
        *outReadSize = reached - position;
    }
    if (outWriteSize != nullptr) {
        *outWriteSize = written;
    }
}

void Mp3Decoder::Reset()
{
    MutexScopedLock lock(mLock);
    mFirstConversion = true;
}

void Mp3Decoder::Restart(uint32_t position)
{
    // The Xing or Info frame is no sound: a conversion starts after it. In
    // the middle it starts a few frames early, their sound dropped, so that
    // the frame at the position comes out as in a conversion from the
    // start: each frame overlaps the one before, and its data may begin in
    // the frames before that (up to 511 bytes back).
    const size_t firstAudio = mFrameIndex.GetFirstAudioFrame();
    const size_t frame = std::max(mFrameIndex.FindFrame(position), firstAudio);
    size_t start = frame;
    uint32_t before = 0;
    while (start > firstAudio && (frame - start < 2 || before < 1024)) {
        --start;
        if (frame - start > 2) {
            before += mFrameIndex.GetFrame(start).length;
        }
    }
    const uint64_t spf = mFrameIndex.GetSamplesPerFrame();
    mNextFrame = start;
    mPartialFrame = 0;
    mSampleIndex = (start - firstAudio) * spf;
    mDiscardUntil = (frame - firstAudio) * spf;
    mMode = Mp3Converter::Mode::Start;
    mConverterFull = false;
    mDrained = false;
    mFirstConversion = false;
    mNextPosition = position;
}

uint32_t Mp3Decoder::Decode(uint8_t* buffer, uint32_t size)
{
    const uint32_t blockAlign = mWaveFormat.nBlockAlign;
    const uint64_t spf = mFrameIndex.GetSamplesPerFrame();
    const size_t firstAudio = mFrameIndex.GetFirstAudioFrame();
    const size_t count = mFrameIndex.GetFrameCount();
    const uint64_t soundEnd = mFrameIndex.GetSkippedSamples() + mFrameIndex.GetTotalSamples();
    uint32_t written = 0;
    while (!mDrained && size - written >= blockAlign) {
        const uint32_t room = size - written;
        uint32_t used = 0;
        uint32_t produced = 0;
        if (mSampleIndex >= soundEnd) {
            // The rest is the encoder's padding.
            mNextFrame = count;
            mDrained = true;
            break;
        }
        if (mConverterFull || mNextFrame >= count) {
            // What the converter holds comes out before any new frame, and
            // after the last frame it is drained.
            if (mMode == Mp3Converter::Mode::Start && mNextFrame >= count) {
                mDrained = true;  // nothing was converted since the start
                break;
            }
            mConverter->Convert(mMode, mReadBuffer.data(), 0, buffer + written, room, &used, &produced);
            mMode = Mp3Converter::Mode::Continue;
            mConverterFull = produced >= room;
            if (produced == 0 && mNextFrame >= count) {
                mDrained = true;
            }
        } else {
            // A run of adjacent frames whose sound fits beside what the
            // converter may still hold back (libmpg123 keeps the first frame
            // until the second comes), so that the buffer ends with a whole
            // frame; only a buffer under one frame takes part of one, the
            // converter keeping the rest. A frame the converter took in part
            // goes on where it stopped.
            const uint64_t fed = (mNextFrame - firstAudio) * spf;
            uint64_t need = Kept(mSampleIndex, fed) * blockAlign;
            size_t end = mNextFrame;
            uint64_t bytes = 0;
            while (end < count) {
                const Mp3FrameIndex::Frame& frame = mFrameIndex.GetFrame(end);
                if (end > mNextFrame) {
                    const Mp3FrameIndex::Frame& previous = mFrameIndex.GetFrame(end - 1);
                    if (frame.offset != previous.offset + previous.length) {
                        break;
                    }
                }
                const uint64_t index = (end - firstAudio) * spf;
                const uint64_t frameNeed = Kept(index, index + spf) * blockAlign;
                // The whole-sound fill is sized by the frames; where the
                // converter gave more than they promised (damaged frames),
                // the last ones fill the rest of it in part, as a streaming
                // read goes up to the sound's end.
                const bool forced = end == mNextFrame && (written == 0 || mFilling);
                if ((need + frameNeed > room && !forced) || bytes + frame.length > mReadBuffer.size()) {
                    break;
                }
                need += frameNeed;
                bytes += frame.length;
                ++end;
            }
            if (end == mNextFrame) {
                break;  // full but for less than a frame
            }
            const uint32_t start = mFrameIndex.GetFrame(mNextFrame).offset + mPartialFrame;
            const auto wanted = static_cast<uint32_t>(bytes - mPartialFrame);
            mStream->Seek(mDataOffset + start, SeekOrigin::Begin);
            const auto arrived = static_cast<uint32_t>(mStream->Read(mReadBuffer.data(), wanted));
            if (arrived < wanted && mFilling) {
                ZV_THROW(InvalidFormatException());
            }
            mConverter->Convert(mMode, mReadBuffer.data(), arrived, buffer + written, room, &used, &produced);
            mMode = Mp3Converter::Mode::Continue;
            mConverterFull = produced >= room;
            used = std::min(used, arrived);
            if (used == 0 && produced == 0) {
                break;  // a converter that takes nothing will not go on
            }
            const uint64_t reached = static_cast<uint64_t>(start) + used;
            while (mNextFrame < end && static_cast<uint64_t>(mFrameIndex.GetFrame(mNextFrame).offset) +
                                               mFrameIndex.GetFrame(mNextFrame).length <=
                                           reached) {
                ++mNextFrame;
            }
            mPartialFrame = mNextFrame < end ? static_cast<uint32_t>(reached - mFrameIndex.GetFrame(mNextFrame).offset) : 0;
            if (arrived < wanted) {
                mNextFrame = count;  // the stream ends before its data: nothing more comes
                mPartialFrame = 0;
            }
        }
        written += Keep(buffer + written, std::min(produced, room));
    }
    return written;
}

uint64_t Mp3Decoder::Kept(uint64_t from, uint64_t to) const
{
    const uint64_t first = std::max({from, mFrameIndex.GetSkippedSamples(), mDiscardUntil});
    const uint64_t last = std::min(to, mFrameIndex.GetSkippedSamples() + mFrameIndex.GetTotalSamples());
    return last > first ? last - first : 0;
}

uint32_t Mp3Decoder::Keep(uint8_t* output, uint32_t produced)
{
    const uint32_t blockAlign = mWaveFormat.nBlockAlign;
    const uint64_t samples = produced / blockAlign;
    const uint64_t begin = mSampleIndex;
    mSampleIndex += samples;
    const uint64_t first = std::max({begin, mFrameIndex.GetSkippedSamples(), mDiscardUntil});
    const uint64_t last = std::min(mSampleIndex, mFrameIndex.GetSkippedSamples() + mFrameIndex.GetTotalSamples());
    if (last <= first) {
        std::memset(output, 0, produced);
        return 0;
    }
    const auto offset = static_cast<uint32_t>((first - begin) * blockAlign);
    const auto length = static_cast<uint32_t>((last - first) * blockAlign);
    if (offset != 0) {
        std::memmove(output, output + offset, length);
    }
    std::memset(output + length, 0, produced - length);
    return length;
}

}  // namespace zv::detail
