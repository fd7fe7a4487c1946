#include "Audio/AudioUtils.h"
#include "Audio/Mp3Converter.h"
#include "Audio/Mp3Decoder.h"
#include "Audio/Mp3FrameIndex.h"
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/MemoryStream.h"

#include "AudioTestSupport.h"
#include "DecoderTestSupport.h"
#include "Mp3Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace zv;
using namespace zv::detail;
using audiotest::Bytes;
using audiotest::FaultyStream;
using audiotest::StreamOf;

// Stands in for the platform: answers 16-bit PCM at the source's rate and
// channels, one byte per source byte, and records the modes it was asked.
class RecordingConverter : public Mp3Converter
{
public:
    explicit RecordingConverter(std::vector<Mode>* modes) : mModes(modes) {}

    void Open(const MpegLayer3WaveFormat& source, WaveFormatEx* pcmFormat) override
    {
        *pcmFormat = WaveFormatEx{1, source.wfx.nChannels, source.wfx.nSamplesPerSec,
                                  source.wfx.nSamplesPerSec * 2u * source.wfx.nChannels,
                                  static_cast<uint16_t>(2 * source.wfx.nChannels), 16, 0};
    }
    uint32_t GetOutputSize(uint32_t sourceSize) override { return sourceSize; }
    void Convert(Mode mode, const uint8_t*, uint32_t sourceSize, uint8_t*, uint32_t outputSize, uint32_t* sourceUsed,
                 uint32_t* outputUsed) override
    {
        mModes->push_back(mode);
        *sourceUsed = sourceSize;
        *outputUsed = std::min(sourceSize, outputSize);
    }

private:
    std::vector<Mode>* mModes;
};

RefPtr<Mp3Decoder> HeaderDecoder(std::vector<Mp3Converter::Mode>* modes)
{
    return NewObject<Mp3Decoder>(std::make_unique<RecordingConverter>(modes));
}

// A frame header, then zeros up to size bytes.
Bytes Frame(std::initializer_list<uint8_t> header, size_t size = 600)
{
    Bytes bytes(header);
    bytes.resize(size, 0);
    return bytes;
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Mp3DecoderTest, FrameHeadersDescribeTheSource)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        uint16_t channels;
        uint32_t rate;
        uint32_t avgBytes;
        uint32_t flags;
        uint16_t blockSize;
        int64_t dataOffset;
        uint32_t dataSize;
    };
    const Bytes id3 = {'I', 'D', '3', 3, 0, 0, 0x00, 0x00, 0x02, 0x01};
    Bytes v1 = Frame({0xFF, 0xFB, 0x90, 0x00}, 400);
    v1.resize(528, 0);
    v1[400] = 'T';
    v1[401] = 'A';
    v1[402] = 'G';
    const Case cases[] = {
        {"MPEG-1 128k 44.1k stereo", Frame({0xFF, 0xFB, 0x90, 0x00}), 2, 44100, 16000, 2, 417, 0, 600},
        {"with padding", Frame({0xFF, 0xFB, 0x92, 0x00}), 2, 44100, 16000, 1, 418, 0, 600},
        {"MPEG-2 64k 22.05k mono", Frame({0xFF, 0xF3, 0x80, 0xC0}), 1, 22050, 8000, 2, 208, 0, 600},
        {"ID3 size 00 00 02 01", Concat(Concat(id3, Bytes(257, 0x33)), Frame({0xFF, 0xFB, 0x90, 0x00})), 2, 44100,
         16000, 2, 417, 267, 600},
        {"version 1 tag", v1, 2, 44100, 16000, 2, 417, 0, 400},
        {"garbage before the sync", Concat({0x00, 0xFF, 0x12, 0xFF, 0x1F}, Frame({0xFF, 0xFB, 0x90, 0x40})), 2, 44100,
         16000, 2, 417, 0, 605},
    };
    for (const Case& c : cases) {
        std::vector<Mp3Converter::Mode> modes;
        RefPtr<MemoryStream> stream = StreamOf(c.bytes);
        RefPtr<Mp3Decoder> decoder = HeaderDecoder(&modes);
        decoder->Create(stream.Get());
        const MpegLayer3WaveFormat& mpeg = decoder->GetMpegFormat();
        EXPECT_EQ(mpeg.wfx.wFormatTag, 0x55) << c.name;
        EXPECT_EQ(mpeg.wfx.nChannels, c.channels) << c.name;
        EXPECT_EQ(mpeg.wfx.nSamplesPerSec, c.rate) << c.name;
        EXPECT_EQ(mpeg.wfx.nAvgBytesPerSec, c.avgBytes) << c.name;
        EXPECT_EQ(mpeg.wfx.nBlockAlign, 1) << c.name;
        EXPECT_EQ(mpeg.wfx.cbSize, 12) << c.name;
        EXPECT_EQ(mpeg.wID, 1) << c.name;
        EXPECT_EQ(mpeg.fdwFlags, c.flags) << c.name;
        EXPECT_EQ(mpeg.nBlockSize, c.blockSize) << c.name;
        EXPECT_EQ(mpeg.nFramesPerBlock, 1) << c.name;
        EXPECT_EQ(mpeg.nCodecDelay, 1393) << c.name;
        EXPECT_EQ(decoder->GetDataOffset(), c.dataOffset) << c.name;
        EXPECT_EQ(decoder->GetSourceDataSize(), c.dataSize) << c.name;
        EXPECT_EQ(decoder->GetSourceFormat(), SourceFormat::Mp3);
        uint32_t begin = 9;
        uint32_t length = 9;
        decoder->GetLoopState(&begin, &length);
        EXPECT_EQ(begin + length, 0u);
    }
}

TEST(Mp3DecoderTest, BadFilesAreRefusedWithTheirMessage)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        const char* message;
    };
    const Case cases[] = {
        {"under 10 bytes", {0xFF, 0xFB, 0x90, 0x00, 0, 0}, "mp3 file size is invalid."},
        {"ID3 tag past the end", Concat({'I', 'D', '3', 3, 0, 0, 0x7F, 0x7F, 0x7F, 0x7F}, Frame({0xFF, 0xFB, 0x90, 0})),
         "mp3 file size is invalid."},
        {"no tag, under 128 bytes", Frame({0xFF, 0xFB, 0x90, 0x00}, 127), "not found mp3 tag."},
        {"no frame sync", Bytes(5000, 0x00), "not found mp3 frame header."},
        {"sync in the last three bytes", Concat(Bytes(300, 0), {0xFF, 0xFB, 0x90}), "not found mp3 frame header."},
        {"MPEG-2.5", Frame({0xFF, 0xE3, 0x90, 0x00}), "not found mp3 frame header."},
        {"reserved version", Frame({0xFF, 0xEB, 0x90, 0x00}), "not found mp3 frame header."},
        {"layer II", Frame({0xFF, 0xFD, 0x90, 0x00}), "( ( data[1] >> 1 & 0x03 ) != 1 )"},
        {"reserved rate", Frame({0xFF, 0xFB, 0x9C, 0x00}), "not found mp3 frame header."},
        {"free bitrate", Frame({0xFF, 0xFB, 0x00, 0x00}), "not found mp3 frame header."},
        {"bad bitrate", Frame({0xFF, 0xFB, 0xF0, 0x00}), "not found mp3 frame header."},
    };
    for (const Case& c : cases) {
        std::vector<Mp3Converter::Mode> modes;
        RefPtr<Mp3Decoder> decoder = HeaderDecoder(&modes);
        try {
            decoder->Create(StreamOf(c.bytes).Get());
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const InvalidFormatException& e) {
            EXPECT_NE(std::string(e.GetMessage()).find(c.message), std::string::npos) << c.name << ": " << e.GetMessage();
        }
    }
    std::vector<Mp3Converter::Mode> modes;
    EXPECT_THROW(HeaderDecoder(&modes)->Create(nullptr), ArgumentException);
}

// A made-up stream of MPEG-1 128 kbit/s 44.1 kHz frames (417 bytes, side
// information and body zero but for a marker with the frame's number), and
// a converter that "decodes" each whole frame into 1152 stereo samples
// whose left value is the frame's number and right value the sample's index
// in it. It keeps what does not fit for the next call; the honest one takes
// source only while the output has room, the other takes all of it, as
// Wine's codec does, and holds the frames back by one, as libmpg123 does
// with the first frame.
constexpr uint32_t FakeFrameLength = 417;
constexpr uint32_t FakeMarkerAt = 300;

Bytes FakeFrame(uint16_t number, uint8_t headerByte3 = 0x00)
{
    Bytes frame = Frame({0xFF, 0xFB, 0x90, headerByte3}, FakeFrameLength);
    frame[FakeMarkerAt] = 'F';
    frame[FakeMarkerAt + 1] = static_cast<uint8_t>(number);
    frame[FakeMarkerAt + 2] = static_cast<uint8_t>(number >> 8);
    return frame;
}

void PutBig32(Bytes& bytes, size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

struct InfoTag
{
    const char* name = "Info";
    uint32_t flags = 0x0F;  // frames, bytes, table of contents, quality
    uint32_t frames = 0;
    const char* encoder = "LAME3.100";
    uint32_t delay = 0;
    uint32_t padding = 0;
};

// The first frame of a LAME file: the tag after 32 bytes of side
// information, its fields, then the LAME extension.
Bytes InfoFrame(const InfoTag& tag, std::initializer_list<uint8_t> header = {0xFF, 0xFB, 0x90, 0x00},
                uint32_t sideInformation = 32, size_t length = FakeFrameLength)
{
    Bytes frame = Frame(header, length);
    size_t at = 4 + sideInformation;
    std::memcpy(&frame[at], tag.name, 4);
    PutBig32(frame, at + 4, tag.flags);
    at += 8;
    if ((tag.flags & 1) != 0) {
        PutBig32(frame, at, tag.frames);
        at += 4;
    }
    at += (tag.flags & 2) != 0 ? 4 : 0;
    at += (tag.flags & 4) != 0 ? 100 : 0;
    at += (tag.flags & 8) != 0 ? 4 : 0;
    std::memcpy(&frame[at], tag.encoder, std::strlen(tag.encoder));
    frame[at + 21] = static_cast<uint8_t>(tag.delay >> 4);
    frame[at + 22] = static_cast<uint8_t>((tag.delay & 0x0F) << 4 | tag.padding >> 8);
    frame[at + 23] = static_cast<uint8_t>(tag.padding);
    return frame;
}

// An Info frame with the delay and padding, then frames 1 to count.
Bytes FakeStream(uint32_t count, uint32_t delay, uint32_t padding)
{
    InfoTag tag;
    tag.frames = count;
    tag.delay = delay;
    tag.padding = padding;
    Bytes bytes = InfoFrame(tag);
    for (uint32_t i = 1; i <= count; ++i) {
        bytes = Concat(bytes, FakeFrame(static_cast<uint16_t>(i)));
    }
    return Concat(bytes, Bytes(128, 0));  // room for the tag test at the end
}

class FrameConverter : public Mp3Converter
{
public:
    enum class Style
    {
        Honest,
        TakesAll,
        // Frame 3 gives 700 samples more than a frame holds, as damaged
        // frames can make libmpg123 do.
        Generous,
    };

    struct Log
    {
        std::vector<Mode> modes;
        std::vector<uint16_t> frames;  // by number, as converted
    };

    FrameConverter(Style style, Log* log) : mStyle(style), mLog(log) {}

    void Open(const MpegLayer3WaveFormat& source, WaveFormatEx* pcmFormat) override
    {
        *pcmFormat = WaveFormatEx{1, 2, source.wfx.nSamplesPerSec, source.wfx.nSamplesPerSec * 4u, 4, 16, 0};
    }
    uint32_t GetOutputSize(uint32_t sourceSize) override { return sourceSize * 11; }
    void Convert(Mode mode, const uint8_t* source, uint32_t sourceSize, uint8_t* output, uint32_t outputSize,
                 uint32_t* sourceUsed, uint32_t* outputUsed) override
    {
        mLog->modes.push_back(mode);
        if (mode == Mode::Start) {
            mPending.clear();
            mHeld.clear();
            mHeldFrame.clear();
        }
        uint32_t written = 0;
        auto handOut = [&] {
            const size_t count = std::min<size_t>(mHeld.size(), outputSize - written);
            std::copy(mHeld.begin(), mHeld.begin() + static_cast<std::ptrdiff_t>(count), output + written);
            mHeld.erase(mHeld.begin(), mHeld.begin() + static_cast<std::ptrdiff_t>(count));
            written += static_cast<uint32_t>(count);
        };
        handOut();
        uint32_t taken = 0;
        while (taken < sourceSize && (mStyle == Style::TakesAll || written < outputSize)) {
            mPending.push_back(source[taken++]);
            if (mPending.size() == FakeFrameLength) {
                const auto number = static_cast<uint16_t>(mPending[FakeMarkerAt + 1] | mPending[FakeMarkerAt + 2] << 8);
                EXPECT_EQ(mPending[FakeMarkerAt], 'F') << "only audio frames are converted";
                mLog->frames.push_back(number);
                Bytes pcm;
                const uint16_t samples = mStyle == Style::Generous && number == 3 ? 1152 + 700 : 1152;
                for (uint16_t i = 0; i < samples; ++i) {
                    const uint8_t sample[4] = {static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 8),
                                               static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)};
                    pcm.insert(pcm.end(), sample, sample + 4);
                }
                mPending.clear();
                if (mStyle == Style::TakesAll) {
                    // One frame late, as libmpg123 is with a stream's first.
                    mHeld.insert(mHeld.end(), mHeldFrame.begin(), mHeldFrame.end());
                    mHeldFrame = pcm;
                } else {
                    mHeld.insert(mHeld.end(), pcm.begin(), pcm.end());
                }
                handOut();
            }
        }
        if (sourceSize == 0 && mStyle == Style::TakesAll) {
            mHeld.insert(mHeld.end(), mHeldFrame.begin(), mHeldFrame.end());
            mHeldFrame.clear();
            handOut();
        }
        *sourceUsed = taken;
        *outputUsed = written;
    }

private:
    Style mStyle;
    Log* mLog;
    Bytes mPending;
    Bytes mHeld;
    Bytes mHeldFrame;
};

// Each output sample as its place in the stream: (frame - 1) * 1152 + index.
std::vector<uint32_t> Places(const Bytes& pcm)
{
    std::vector<uint32_t> places;
    for (size_t i = 0; i + 4 <= pcm.size(); i += 4) {
        const uint32_t frame = pcm[i] | pcm[i + 1] << 8;
        const uint32_t index = pcm[i + 2] | pcm[i + 3] << 8;
        places.push_back(frame == 0 ? 0xFFFFFFFFu : (frame - 1) * 1152 + index);
    }
    return places;
}

// Reads as the streaming player does, from position on: the position
// advances by what each read consumed, until a read gives nothing.
Bytes StreamAll(Mp3Decoder* decoder, uint32_t bufferSize, uint32_t position = 0, uint32_t* end = nullptr)
{
    Bytes pcm;
    std::vector<uint8_t> buffer(bufferSize);
    for (int rounds = 0; rounds < 100000; ++rounds) {
        uint32_t read = 0;
        uint32_t written = 0;
        decoder->Read(position, buffer.data(), bufferSize, &read, &written);
        EXPECT_LE(written, bufferSize);
        EXPECT_EQ(written % 4, 0u);
        pcm.insert(pcm.end(), buffer.begin(), buffer.begin() + written);
        position += read;
        if (read == 0 && written == 0) {
            break;
        }
    }
    if (end != nullptr) {
        *end = position;
    }
    return pcm;
}

TEST(Mp3DecoderTest, TheSoundIsTheFramesWithoutTheInfoFrameDelayAndPadding)
{
    const uint32_t frames = 40;
    const uint32_t delay = 576;
    const uint32_t padding = 1000;
    const Bytes bytes = FakeStream(frames, delay, padding);
    const uint32_t total = frames * 1152 - delay - padding;
    const uint32_t skipped = delay + Mp3FrameIndex::DecoderDelay;
    std::vector<uint32_t> expected(total);
    for (uint32_t i = 0; i < total; ++i) {
        expected[i] = skipped + i;
    }
    using Style = FrameConverter::Style;
    struct Case
    {
        const char* name;
        Style style;
        uint32_t bufferSize;  // 0: the whole fill
    };
    const Case cases[] = {
        {"whole", Style::Honest, 0},
        {"the player's second", Style::Honest, 44100 * 4},
        {"an odd small buffer", Style::Honest, 1000},
        {"a buffer under one frame", Style::Honest, 4000},
        {"a converter that takes everything", Style::TakesAll, 44100 * 4},
        {"the same, small buffer", Style::TakesAll, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameConverter::Log log;
        RefPtr<Mp3Decoder> decoder = NewObject<Mp3Decoder>(std::make_unique<FrameConverter>(c.style, &log));
        decoder->Create(StreamOf(bytes).Get());
        EXPECT_EQ(decoder->GetTotalUnits(), total);
        EXPECT_EQ(decoder->GetOnmemoryPCMBufferSize(), total * 4);
        Bytes pcm;
        if (c.bufferSize == 0) {
            decoder->FillOnmemoryBuffer();
            pcm.assign(decoder->GetOnmemoryPCMBuffer(),
                       decoder->GetOnmemoryPCMBuffer() + decoder->GetOnmemoryPCMBufferSize());
            EXPECT_EQ(decoder->GetTotalUnits(), total);
        } else {
            uint32_t end = 0;
            pcm = StreamAll(decoder.Get(), c.bufferSize, 0, &end);
            EXPECT_EQ(end, decoder->GetSourceDataSize()) << "the read position reaches the end";
        }
        EXPECT_EQ(Places(pcm), expected);
        ASSERT_FALSE(log.modes.empty());
        EXPECT_EQ(log.modes.front(), Mp3Converter::Mode::Start);
        EXPECT_EQ(std::count(log.modes.begin(), log.modes.end(), Mp3Converter::Mode::Start), 1);
        EXPECT_EQ(log.frames.front(), 1);
        EXPECT_LE(log.frames.size(), frames);
    }
}

// The fill is sized by the frames: a converter that gives more sound than
// they hold fills it to the end, with the sound a streaming player gets.
TEST(Mp3DecoderTest, MoreSoundThanTheFramesHoldFillsTheWholeSoundAsStreamed)
{
    const Bytes bytes = FakeStream(10, 0, 0);
    FrameConverter::Log logs[2];
    auto open = [&](FrameConverter::Log* log) {
        RefPtr<Mp3Decoder> decoder =
            NewObject<Mp3Decoder>(std::make_unique<FrameConverter>(FrameConverter::Style::Generous, log));
        decoder->Create(StreamOf(bytes).Get());
        return decoder;
    };
    RefPtr<Mp3Decoder> streamed = open(&logs[0]);
    const uint32_t units = streamed->GetTotalUnits();
    const Bytes pcm = StreamAll(streamed.Get(), 44100 * 4);
    EXPECT_EQ(pcm.size(), units * 4u);

    RefPtr<Mp3Decoder> filled = open(&logs[1]);
    filled->FillOnmemoryBuffer();
    EXPECT_EQ(filled->GetTotalUnits(), units);
    ASSERT_EQ(filled->GetOnmemoryPCMBufferSize(), pcm.size());
    EXPECT_TRUE(std::equal(pcm.begin(), pcm.end(), filled->GetOnmemoryPCMBuffer()));
}

TEST(Mp3DecoderTest, AReadElsewhereOrAfterResetStartsAFreshConversion)
{
    FrameConverter::Log log;
    RefPtr<Mp3Decoder> decoder =
        NewObject<Mp3Decoder>(std::make_unique<FrameConverter>(FrameConverter::Style::Honest, &log));
    decoder->Create(StreamOf(FakeStream(60, 576, 1000)).Get());
    const uint32_t second = 44100 * 4;
    std::vector<uint8_t> buffer(second);
    uint32_t read = 0;
    uint32_t written = 0;
    // Whole frames while they fit: the buffer ends with the last whole one,
    // and the next read goes on with the sample after it.
    decoder->Read(0, buffer.data(), second, &read, &written);
    EXPECT_GT(written, second - 1152 * 4);
    EXPECT_EQ((1105 + written / 4) % 1152, 0u);
    EXPECT_EQ(read % FakeFrameLength, 0u);
    EXPECT_EQ(Places(Bytes(buffer.begin(), buffer.begin() + 4)).front(), 1105u);
    const uint32_t last = Places(Bytes(buffer.begin() + written - 4, buffer.begin() + written)).front();
    EXPECT_EQ(last, 1105u + written / 4 - 1);
    decoder->Read(read, buffer.data(), second, &read, &written);
    EXPECT_EQ(Places(Bytes(buffer.begin(), buffer.begin() + 4)).front(), last + 1);
    using Mode = Mp3Converter::Mode;
    EXPECT_EQ(std::count(log.modes.begin(), log.modes.end(), Mode::Start), 1);

    // Into the middle of frame 5: the conversion starts afresh at frame 6,
    // whose first sample comes first.
    const uint32_t frame6 = 6 * FakeFrameLength;
    decoder->Read(frame6 - 100, buffer.data(), 8 * 1152 * 4, &read, &written);
    EXPECT_EQ(std::count(log.modes.begin(), log.modes.end(), Mode::Start), 2);
    EXPECT_EQ((frame6 - 100 + read) % FakeFrameLength, 0u);
    EXPECT_EQ(written, 8u * 1152 * 4);
    EXPECT_EQ(Places(Bytes(buffer.begin(), buffer.begin() + 4)).front(), 5u * 1152);

    decoder->Reset();
    decoder->Read(0, buffer.data(), second, &read, &written);
    EXPECT_EQ(std::count(log.modes.begin(), log.modes.end(), Mode::Start), 3);
    EXPECT_EQ(Places(Bytes(buffer.begin(), buffer.begin() + 4)).front(), 1105u);

    // A fill in the middle of the stream (a sound effect of the same cached
    // file): the stream goes on with the sample after its last.
    const uint32_t beforeFill = Places(Bytes(buffer.begin() + written - 4, buffer.begin() + written)).front();
    decoder->FillOnmemoryBuffer();
    ASSERT_NE(decoder->GetOnmemoryPCMBuffer(), nullptr);
    decoder->Read(read, buffer.data(), second, &read, &written);
    EXPECT_GT(written, 0u);
    EXPECT_EQ(Places(Bytes(buffer.begin(), buffer.begin() + 4)).front(), beforeFill + 1);

    // A stream that holds less than it claims fails the fill.
    const Bytes bytes = FakeStream(8, 0, 0);
    RefPtr<FaultyStream> shortStream = NewObject<FaultyStream>(bytes, 1 << 30, FaultyStream::Fault::Short);
    RefPtr<Mp3Decoder> shortDecoder =
        NewObject<Mp3Decoder>(std::make_unique<FrameConverter>(FrameConverter::Style::Honest, &log));
    shortDecoder->Create(shortStream.Get());
    shortStream->SetFaultFrom(2000);
    EXPECT_THROW(shortDecoder->FillOnmemoryBuffer(), InvalidFormatException);
}

TEST(Mp3DecoderTest, TheFrameWalkCountsOnlyFramesOfTheStream)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        uint32_t frames;  // counted, the Info frame included
        uint32_t firstAudio;
        uint32_t total;  // samples
    };
    auto frames = [](uint16_t from, uint16_t to) {
        Bytes bytes;
        for (uint16_t i = from; i <= to; ++i) {
            bytes = Concat(bytes, FakeFrame(i));
        }
        return bytes;
    };
    InfoTag lame;
    lame.frames = 10;
    lame.delay = 576;
    lame.padding = 1000;
    const uint32_t trimmed = 10 * 1152 - 1576;
    InfoTag xingOnly = lame;
    xingOnly.name = "Xing";
    xingOnly.encoder = "Other3.0";
    InfoTag noCount = lame;
    noCount.flags = 0x0E;
    InfoTag tooLong = lame;
    tooLong.delay = 4095;
    tooLong.padding = 4095;
    tooLong.frames = 2;
    const Bytes stray = {0xFF, 0xFB, 0x90, 0x00, 1, 2, 3};  // a header with no frame after it
    const Bytes rate48k = FakeFrame(99);
    Bytes other = rate48k;
    other[2] = 0x94;  // 48 kHz: another stream
    const Bytes cut = FakeFrame(11);
    const Case cases[] = {
        {"plain frames", frames(1, 10), 10, 0, 10 * 1152},
        {"LAME tag", Concat(InfoFrame(lame), frames(1, 10)), 11, 1, trimmed},
        {"Xing of another encoder", Concat(InfoFrame(xingOnly), frames(1, 10)), 11, 1, 10 * 1152},
        {"LAME tag without a frame count", Concat(InfoFrame(noCount), frames(1, 10)), 11, 1, trimmed},
        {"truncated: the padding is gone", Concat(InfoFrame(lame), frames(1, 8)), 9, 1, 8 * 1152 - 1105},
        {"delay past the sound", Concat(InfoFrame(tooLong), frames(1, 2)), 3, 1, 2 * 1152},
        {"junk between frames", Concat(Concat(frames(1, 4), Bytes(333, 0x11)), frames(5, 10)), 10, 0, 10 * 1152},
        {"a stray sync in the junk",
         Concat(Concat(Concat(Concat(frames(1, 4), Bytes(20, 0)), stray), Bytes(50, 0)), frames(5, 10)), 10, 0,
         10 * 1152},
        {"a frame of another rate", Concat(Concat(frames(1, 4), other), frames(5, 10)), 10, 0, 10 * 1152},
        {"the last frame cut short", Concat(frames(1, 10), Bytes(cut.begin(), cut.begin() + 200)), 10, 0, 10 * 1152},
        {"a sync in the bytes after the frames", [&] {
             Bytes bytes = Concat(frames(1, 3), Bytes(128, 0));
             std::memcpy(&bytes[bytes.size() - 128], "TAG\xFF\xFB\x90", 6);
             return bytes;
         }(),
         3, 0, 3 * 1152},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FrameConverter::Log log;
        RefPtr<Mp3Decoder> decoder =
            NewObject<Mp3Decoder>(std::make_unique<FrameConverter>(FrameConverter::Style::Honest, &log));
        decoder->Create(StreamOf(Concat(c.bytes, Bytes(128, 0))).Get());
        const Mp3FrameIndex& index = decoder->GetFrameIndex();
        EXPECT_EQ(index.GetFrameCount(), c.frames);
        EXPECT_EQ(index.GetFirstAudioFrame(), c.firstAudio);
        EXPECT_EQ(decoder->GetTotalUnits(), c.total);
        decoder->FillOnmemoryBuffer();
        EXPECT_EQ(decoder->GetOnmemoryPCMBufferSize(), c.total * 4);
    }

    // MPEG-2 mono: 576 samples a frame, the tag after 9 bytes of side
    // information.
    InfoTag lsf;
    lsf.frames = 3;
    lsf.delay = 100;
    lsf.padding = 600;
    Bytes mpeg2 = InfoFrame(lsf, {0xFF, 0xF3, 0x80, 0xC0}, 9, 208);
    for (int i = 0; i < 3; ++i) {
        mpeg2 = Concat(mpeg2, Frame({0xFF, 0xF3, 0x80, 0xC0}, 208));
    }
    std::vector<Mp3Converter::Mode> modes;
    RefPtr<Mp3Decoder> decoder = HeaderDecoder(&modes);
    decoder->Create(StreamOf(Concat(mpeg2, Bytes(128, 0))).Get());
    EXPECT_EQ(decoder->GetFrameIndex().GetSamplesPerFrame(), 576u);
    EXPECT_EQ(decoder->GetFrameIndex().GetFirstAudioFrame(), 1u);
    EXPECT_EQ(decoder->GetTotalUnits(), 3u * 576 - 700);
}

// Rising crossings of the first channel through a band around zero, so
// that coding noise near zero counts no extra cycles, over the samples that
// were encoded, as a frequency.
double MeasureFrequency(const uint8_t* pcm, uint32_t size, const WaveFormatEx& format, uint32_t encoded)
{
    const uint32_t frames = size / format.nBlockAlign;
    int cycles = 0;
    bool low = false;
    for (uint32_t i = 0; i < frames; ++i) {
        const uint8_t* at = pcm + i * format.nBlockAlign;
        const auto sample = static_cast<int16_t>(at[0] | at[1] << 8);
        if (sample < -3000) {
            low = true;
        } else if (sample > 3000 && low) {
            low = false;
            ++cycles;
        }
    }
    return cycles / (static_cast<double>(encoded) / format.nSamplesPerSec);
}

// The largest difference between two runs of 16-bit samples.
int LargestDifference(const uint8_t* a, const uint8_t* b, size_t bytes)
{
    int largest = 0;
    for (size_t i = 0; i + 1 < bytes; i += 2) {
        const int x = static_cast<int16_t>(a[i] | a[i + 1] << 8);
        const int y = static_cast<int16_t>(b[i] | b[i + 1] << 8);
        largest = std::max(largest, std::abs(x - y));
    }
    return largest;
}

// The loudest sample of the first channel over count sample frames.
int MaxLevel(const uint8_t* pcm, uint32_t count, const WaveFormatEx& format)
{
    int level = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* at = pcm + i * format.nBlockAlign;
        level = std::max(level, std::abs(static_cast<int16_t>(at[0] | at[1] << 8)));
    }
    return level;
}

TEST(Mp3DecoderTest, LameFilesDecodeToTheSamplesThatWereEncoded)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        uint16_t channels;
        uint32_t rate;
        uint32_t encoded;  // samples
        uint32_t samples;  // the encoded ones, or all the frames' without a LAME tag
        bool tagged;  // a LAME tag: the encoder's delay and padding are cut
        double frequency;
        int64_t dataOffset;
    };
    // lame writes no tag into frames too short for it (the 32 kbit/s one),
    // and makes 22.05 kHz of 44.1 at -V9.
    const Case cases[] = {
        {"MPEG-1 stereo", audiotest::Mp3Fixture_tone_44k_stereo(), 2, 44100, 22050, 22050, true, 440.0, 0},
        {"MPEG-2 mono, no tag", audiotest::Mp3Fixture_tone_22k_mono(), 1, 22050, 11025, 22 * 576, false, 440.0, 0},
        {"ID3 version 2 and 1 tags", audiotest::Mp3Fixture_tone_tagged(), 2, 44100, 11025, 11025, true, 440.0, 111},
        {"-V4", audiotest::Mp3Fixture_vbr_v4(), 2, 44100, 12 * 44100, 12 * 44100, true, 441.0, 0},
        {"-V9", audiotest::Mp3Fixture_vbr_v9(), 2, 22050, 12 * 22050, 12 * 22050, true, 551.25, 0},
        {"-b 128", audiotest::Mp3Fixture_cbr_lame(), 2, 44100, 44100, 44100, true, 441.0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<MemoryStream> stream = StreamOf(c.bytes);
        ASSERT_EQ(AudioUtils::CheckFormat(stream.Get()), SourceFormat::Mp3);
        RefPtr<Mp3Decoder> whole = NewObject<Mp3Decoder>();
        whole->Create(stream.Get());
        const WaveFormatEx format = *whole->GetWaveFormat();
        EXPECT_EQ(format.wFormatTag, 1);
        EXPECT_EQ(format.nChannels, c.channels);
        EXPECT_EQ(format.nSamplesPerSec, c.rate);
        EXPECT_EQ(format.wBitsPerSample, 16);
        EXPECT_EQ(whole->GetDataOffset(), c.dataOffset);
        EXPECT_GT(whole->GetBytesPerSec(), 0u);
        // Exact before anything is decoded: the player's choice and the
        // sound's length come from here.
        EXPECT_EQ(whole->GetTotalUnits(), c.samples);
        EXPECT_EQ(whole->GetOnmemoryPCMBufferSize(), c.samples * format.nBlockAlign);
        whole->FillOnmemoryBuffer();
        const uint32_t size = whole->GetOnmemoryPCMBufferSize();
        EXPECT_EQ(size, c.samples * format.nBlockAlign);
        EXPECT_EQ(whole->GetTotalUnits(), c.samples);
        const uint8_t* pcm = whole->GetOnmemoryPCMBuffer();
        EXPECT_NEAR(MeasureFrequency(pcm, size, format, c.encoded), c.frequency, 10.0);
        // The tone from its first sample to its last: no delay or padding
        // left as silence at either end.
        if (c.tagged) {
            const uint32_t period = c.rate / 440;
            EXPECT_GT(MaxLevel(pcm, period, format), 8000);
            EXPECT_GT(MaxLevel(pcm + size - period * format.nBlockAlign, period, format), 8000);
        }

        // Streaming gives the same PCM, after a first read that Reset
        // forgets, with the player's one-second buffers and with buffers of
        // the bytes per second, and its position reaches the end.
        const uint32_t sizes[] = {format.nSamplesPerSec * format.nBlockAlign, whole->GetBytesPerSec()};
        for (const uint32_t bufferSize : sizes) {
            RefPtr<Mp3Decoder> streaming = NewObject<Mp3Decoder>();
            streaming->Create(StreamOf(c.bytes).Get());
            std::vector<uint8_t> piece(bufferSize);
            uint32_t read = 0;
            uint32_t written = 0;
            streaming->Read(700, piece.data(), bufferSize, &read, &written);
            streaming->Reset();
            uint32_t end = 0;
            const Bytes streamed = StreamAll(streaming.Get(), bufferSize, 0, &end);
            EXPECT_EQ(end, streaming->GetSourceDataSize()) << bufferSize;
            ASSERT_EQ(streamed.size(), size) << bufferSize;
            EXPECT_TRUE(std::equal(streamed.begin(), streamed.end(), pcm)) << bufferSize;
            // A loop starts it again from its end, or from a read in the
            // middle, which then gives what it gave in the first pass.
            EXPECT_EQ(StreamAll(streaming.Get(), bufferSize, 0), streamed) << bufferSize;
            std::vector<uint8_t> buffer(bufferSize);
            uint32_t position = 0;
            size_t offset = 0;
            for (int i = 0; i < 4 && offset < streamed.size(); ++i) {
                streaming->Read(position, buffer.data(), bufferSize, &read, &written);
                position += read;
                offset += written;
            }
            if (offset < streamed.size()) {
                streaming->Read(position + 1, buffer.data(), bufferSize, &read, &written);  // elsewhere
                streaming->Read(position, buffer.data(), bufferSize, &read, &written);
                ASSERT_LE(offset + written, streamed.size());
                // Rounding in the decoder's filters goes by how much it has
                // decoded since it started, by a step or two of 16 bits.
                EXPECT_LE(LargestDifference(buffer.data(), streamed.data() + offset, written), 4)
                    << bufferSize << " at " << position;
            }
        }
    }
}

}  // namespace
