#include "Audio/Mp3FrameIndex.h"

#include "IO/Stream.h"

#include <algorithm>
#include <cstring>

namespace zv::detail {

namespace {

// Layer III tables by header index; 0 marks the free, bad and reserved
// entries, which give no usable frame.
struct MpegVersion
{
    uint8_t versionBits;
    uint16_t bitrates[16];  // kbit/s
    uint32_t sampleRates[4];
    uint32_t frameLengthFactor;
    uint32_t samplesPerFrame;
};

constexpr MpegVersion MpegVersions[] = {
    {3, {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}, {44100, 48000, 32000, 0}, 144000, 1152},
    {2, {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}, {22050, 24000, 16000, 0}, 72000, 576},
};

// Encoders whose LAME extension carries a delay and padding to trust.
constexpr const char* LameEncoders[] = {"LAME", "Lavf", "Lavc"};

uint32_t ReadBigEndian32(const uint8_t* bytes)
{
    return static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
           static_cast<uint32_t>(bytes[2]) << 8 | bytes[3];
}

// Bytes of a region of a stream, read through a window so that a walk over
// the headers reads the data once.
class RegionReader
{
public:
    static constexpr uint32_t WindowSize = 64 * 1024;

    RegionReader(Stream* stream, int64_t base, uint32_t size) : mStream(stream), mBase(base), mSize(size) {}

    // False when the bytes reach past the region or the stream.
    bool Get(uint32_t position, uint8_t* out, uint32_t count)
    {
        const uint64_t end = static_cast<uint64_t>(position) + count;
        if (count > WindowSize || end > mSize) {
            return false;
        }
        if (position < mStart || end > static_cast<uint64_t>(mStart) + mLength) {
            mStart = position;
            const uint32_t wanted = std::min<uint32_t>(WindowSize, mSize - position);
            mWindow.resize(WindowSize);
            mStream->Seek(mBase + position, SeekOrigin::Begin);
            mLength = static_cast<uint32_t>(mStream->Read(mWindow.data(), wanted));
            if (end > static_cast<uint64_t>(mStart) + mLength) {
                return false;
            }
        }
        std::memcpy(out, mWindow.data() + (position - mStart), count);
        return true;
    }

private:
    Stream* mStream;
    int64_t mBase;
    uint32_t mSize;
    std::vector<uint8_t> mWindow;
    uint32_t mStart = 0;
    uint32_t mLength = 0;
};

}  // namespace

bool Mp3FrameIndex::Header::Matches(const Header& other) const
{
    return other.IsUsable() && other.versionBits == versionBits && other.layerBits == layerBits &&
           other.sampleRateIndex == sampleRateIndex;
}

bool Mp3FrameIndex::ReadHeader(const uint8_t* bytes, Header* header)
{
    if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) {
        return false;
    }
    Header h;
    h.versionBits = bytes[1] >> 3 & 0x03;
    h.layerBits = bytes[1] >> 1 & 0x03;
    h.crc = (bytes[1] & 0x01) == 0;
    h.sampleRateIndex = bytes[2] >> 2 & 0x03;
    h.padding = bytes[2] >> 1 & 0x01;
    h.channelMode = bytes[3] >> 6;
    for (const MpegVersion& version : MpegVersions) {
        if (version.versionBits == h.versionBits) {
            h.bitrate = version.bitrates[bytes[2] >> 4];
            h.sampleRate = version.sampleRates[h.sampleRateIndex];
            h.samplesPerFrame = version.samplesPerFrame;
            if (h.layerBits == 1 && h.bitrate != 0 && h.sampleRate != 0) {
                h.frameLength = h.bitrate * version.frameLengthFactor / h.sampleRate + h.padding;
            }
        }
    }
    *header = h;
    return true;
}

void Mp3FrameIndex::Build(Stream* stream, int64_t dataOffset, uint32_t dataSize, uint32_t firstFrame,
                          const Header& first)
{
    mFrames.clear();
    mFirstAudioFrame = 0;
    mSamplesPerFrame = first.samplesPerFrame;
    mLongestFrame = 0;
    mEncoderDelay = 0;
    mEncoderPadding = 0;
    mStatedFrames = 0;
    mHasLameTag = false;

    RegionReader reader(stream, dataOffset, dataSize);
    // The first frame is the one the format was taken from; the others are
    // every frame of the same stream after it. After bytes that are no
    // such frame, a header counts only when the next frame follows it (or
    // the data end with it), so that a stray sync in between is not taken.
    std::vector<uint8_t> frame(first.frameLength);
    if (!first.IsUsable() || !reader.Get(firstFrame, frame.data(), first.frameLength)) {
        mTotalSamples = 0;
        mSkippedSamples = 0;
        return;
    }
    mFrames.push_back({firstFrame, first.frameLength});
    ReadInfoFrame(frame.data(), first.frameLength, first);

    uint64_t position = static_cast<uint64_t>(firstFrame) + first.frameLength;
    bool inStep = true;
    uint8_t bytes[4];
    while (position + 4 <= dataSize && reader.Get(static_cast<uint32_t>(position), bytes, 4)) {
        Header header;
        bool found = ReadHeader(bytes, &header) && first.Matches(header) && position + header.frameLength <= dataSize;
        if (found && !inStep) {
            const uint64_t next = position + header.frameLength;
            Header following;
            found = next == dataSize || (next + 4 <= dataSize && reader.Get(static_cast<uint32_t>(next), bytes, 4) &&
                                         ReadHeader(bytes, &following) && first.Matches(following));
        }
        if (found) {
            mFrames.push_back({static_cast<uint32_t>(position), header.frameLength});
            position += header.frameLength;
            inStep = true;
        } else {
            ++position;
            inStep = false;
        }
    }
    for (const Frame& f : mFrames) {
        mLongestFrame = std::max(mLongestFrame, f.length);
    }

    const uint64_t decoded = static_cast<uint64_t>(mFrames.size() - mFirstAudioFrame) * mSamplesPerFrame;
    mSkippedSamples = 0;
    mTotalSamples = decoded;
    if (mHasLameTag) {
        const uint64_t skipped = static_cast<uint64_t>(mEncoderDelay) + DecoderDelay;
        // A delay past the whole decode is no delay of this file. The
        // padding sits in the last frames: cut it only when they are there.
        if (skipped < decoded) {
            mSkippedSamples = skipped;
            mTotalSamples = decoded - skipped;
            const bool whole = mStatedFrames == 0 || mStatedFrames == mFrames.size() - mFirstAudioFrame;
            if (whole && mEncoderPadding > DecoderDelay) {
                mTotalSamples -= std::min<uint64_t>(mEncoderPadding - DecoderDelay, mTotalSamples);
            }
        }
    }
}

void Mp3FrameIndex::ReadInfoFrame(const uint8_t* frame, uint32_t length, const Header& header)
{
    // The tag follows the side information, which is as long as the
    // version and channel count say.
    const bool mono = header.channelMode == 3;
    uint32_t at = 4 + (header.crc ? 2 : 0);
    if (header.versionBits == 3) {
        at += mono ? 17 : 32;
    } else {
        at += mono ? 9 : 17;
    }
    if (static_cast<uint64_t>(at) + 8 > length ||
        (std::memcmp(frame + at, "Xing", 4) != 0 && std::memcmp(frame + at, "Info", 4) != 0)) {
        return;
    }
    mFirstAudioFrame = 1;
    const uint32_t flags = ReadBigEndian32(frame + at + 4);
    uint64_t field = static_cast<uint64_t>(at) + 8;
    if ((flags & 0x1) != 0) {
        if (field + 4 > length) {
            return;
        }
        mStatedFrames = ReadBigEndian32(frame + field);
        field += 4;
    }
    field += (flags & 0x2) != 0 ? 4 : 0;
    field += (flags & 0x4) != 0 ? 100 : 0;
    field += (flags & 0x8) != 0 ? 4 : 0;
    // The LAME extension: the encoder's name in 9 bytes, then at 21 the
    // delay and the padding, 12 bits each.
    if (field + 24 > length) {
        return;
    }
    const uint8_t* lame = frame + field;
    for (const char* encoder : LameEncoders) {
        if (std::memcmp(lame, encoder, 4) == 0) {
            mHasLameTag = true;
        }
    }
    if (mHasLameTag) {
        mEncoderDelay = static_cast<uint32_t>(lame[21]) << 4 | lame[22] >> 4;
        mEncoderPadding = static_cast<uint32_t>(lame[22] & 0x0F) << 8 | lame[23];
    }
}

size_t Mp3FrameIndex::FindFrame(uint32_t position) const
{
    const auto at = std::lower_bound(mFrames.begin(), mFrames.end(), position,
                                     [](const Frame& frame, uint32_t value) { return frame.offset < value; });
    return static_cast<size_t>(at - mFrames.begin());
}

}  // namespace zv::detail
