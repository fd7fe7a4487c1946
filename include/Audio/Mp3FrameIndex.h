#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace zv {
class Stream;
}

namespace zv::detail {

// Where the Layer III frames of an MP3 lie and how many samples they hold.
// A walk over the frame headers from the first frame to the end of the
// MPEG data, resynchronising over bytes that are no frame of the stream; a
// Xing or Info frame at the start is metadata, not audio, and its LAME
// extension gives the encoder delay and padding to cut. Reads no byte
// outside the data it is given.
class Mp3FrameIndex
{
public:
    // A four-byte Layer III frame header, decoded.
    struct Header
    {
        uint8_t versionBits = 0;  // 3 MPEG-1, 2 MPEG-2
        uint8_t layerBits = 0;  // 1 Layer III
        uint8_t sampleRateIndex = 0;
        uint32_t bitrate = 0;  // kbit/s; 0 for free, bad or other versions
        uint32_t sampleRate = 0;  // 0 for the reserved index
        uint32_t padding = 0;
        uint32_t channelMode = 0;  // 3 mono
        bool crc = false;
        uint32_t frameLength = 0;  // bytes; 0 when the header describes no frame
        uint32_t samplesPerFrame = 0;

        // A frame this index can count: MPEG-1 or MPEG-2 Layer III with a
        // table bitrate and rate.
        bool IsUsable() const { return frameLength != 0; }
        // Another frame of the same stream as this one.
        bool Matches(const Header& other) const;
    };

    struct Frame
    {
        uint32_t offset;  // from the start of the MPEG data
        uint32_t length;
    };

    // The decoder output that standard decoders put before the first
    // encoded sample, on top of the encoder's own delay.
    static constexpr uint32_t DecoderDelay = 529;

    // Decodes the fields of the four bytes; false without the frame sync.
    static bool ReadHeader(const uint8_t* bytes, Header* header);

    // Walks [dataOffset, dataOffset + dataSize) of the stream from the
    // frame at firstFrame (relative to dataOffset), whose header is given.
    // Leaves the stream's position anywhere.
    void Build(Stream* stream, int64_t dataOffset, uint32_t dataSize, uint32_t firstFrame, const Header& first);

    // Every frame found, the Xing or Info frame included.
    size_t GetFrameCount() const { return mFrames.size(); }
    const Frame& GetFrame(size_t index) const { return mFrames[index]; }
    // 1 when the first frame is a Xing or Info frame, else 0.
    size_t GetFirstAudioFrame() const { return mFirstAudioFrame; }
    uint32_t GetSamplesPerFrame() const { return mSamplesPerFrame; }
    uint32_t GetLongestFrame() const { return mLongestFrame; }
    // Samples of decoder output to drop before the first sample of sound.
    uint64_t GetSkippedSamples() const { return mSkippedSamples; }
    // Samples of sound after the skipped ones: the length of the file.
    uint64_t GetTotalSamples() const { return mTotalSamples; }
    // The first frame that starts at or after the position.
    size_t FindFrame(uint32_t position) const;
    // The encoder delay and padding of the LAME extension; 0 without one.
    uint32_t GetEncoderDelay() const { return mEncoderDelay; }
    uint32_t GetEncoderPadding() const { return mEncoderPadding; }

private:
    void ReadInfoFrame(const uint8_t* frame, uint32_t length, const Header& header);

    std::vector<Frame> mFrames;
    size_t mFirstAudioFrame = 0;
    uint32_t mSamplesPerFrame = 0;
    uint32_t mLongestFrame = 0;
    uint64_t mSkippedSamples = 0;
    uint64_t mTotalSamples = 0;
    uint32_t mEncoderDelay = 0;
    uint32_t mEncoderPadding = 0;
    // The audio frame count the Xing or Info frame states; 0 when none.
    uint32_t mStatedFrames = 0;
    bool mHasLameTag = false;
};

}  // namespace zv::detail
