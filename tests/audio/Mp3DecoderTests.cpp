#include "Audio/AudioUtils.h"
#include "Audio/Mp3Converter.h"
#include "Audio/Mp3Decoder.h"
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/MemoryStream.h"

#include "AudioTestSupport.h"
#include "DecoderTestSupport.h"
#include "Mp3Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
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
    return NewObject<Mp3Decoder>([modes] { return std::make_unique<RecordingConverter>(modes); });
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

TEST(Mp3DecoderTest, ResetStartsAFreshConversionAndTheFillConvertsOnItsOwn)
{
    // Every converter the decoder makes records into a list of its own.
    std::deque<std::vector<Mp3Converter::Mode>> converters;
    RefPtr<Mp3Decoder> decoder = NewObject<Mp3Decoder>([&converters] {
        converters.emplace_back();
        return std::make_unique<RecordingConverter>(&converters.back());
    });
    decoder->Create(StreamOf(Frame({0xFF, 0xFB, 0x90, 0x00}, 40000)).Get());
    std::vector<uint8_t> piece(8000);
    uint32_t read = 0;
    uint32_t written = 0;
    decoder->Read(0, piece.data(), 8000, &read, &written);
    EXPECT_EQ(read, 16000u);  // one second of MPEG data
    decoder->Read(read, piece.data(), 8000, &read, &written);
    decoder->Reset();
    decoder->Read(0, piece.data(), 8000, &read, &written);

    // A sound effect of the same cached file fills the whole source in the
    // middle of the stream: the stream carries on with its own conversion.
    decoder->FillOnmemoryBuffer();
    decoder->Read(read, piece.data(), 8000, &read, &written);
    EXPECT_EQ(read, 16000u);
    using Mode = Mp3Converter::Mode;
    ASSERT_EQ(converters.size(), 2u);
    EXPECT_EQ(converters[0], (std::vector<Mode>{Mode::Start, Mode::Continue, Mode::Start, Mode::Continue}));
    EXPECT_EQ(converters[1], (std::vector<Mode>{Mode::Whole}));

    std::vector<Mp3Converter::Mode> modes;
    // A stream that holds less than it claims.
    const Bytes bytes = Frame({0xFF, 0xFB, 0x90, 0x00}, 4000);
    RefPtr<FaultyStream> shortStream = NewObject<FaultyStream>(bytes, 1 << 30, FaultyStream::Fault::Short);
    RefPtr<Mp3Decoder> shortDecoder = HeaderDecoder(&modes);
    shortDecoder->Create(shortStream.Get());
    shortStream->SetFaultFrom(2000);
    EXPECT_THROW(shortDecoder->FillOnmemoryBuffer(), InvalidFormatException);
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

TEST(Mp3DecoderTest, LameFilesDecodeThroughThePlatform)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
        uint16_t channels;
        uint32_t rate;
        uint32_t samples;  // as encoded
        uint32_t samplesPerFrame;
        int64_t dataOffset;
    };
    const Case cases[] = {
        {"MPEG-1 stereo", audiotest::Mp3Fixture_tone_44k_stereo(), 2, 44100, 22050, 1152, 0},
        {"MPEG-2 mono", audiotest::Mp3Fixture_tone_22k_mono(), 1, 22050, 11025, 576, 0},
        {"ID3 version 2 and 1 tags", audiotest::Mp3Fixture_tone_tagged(), 2, 44100, 11025, 1152, 111},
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
        // The estimate leaves room for the whole decode.
        const uint32_t estimate = whole->GetOnmemoryPCMBufferSize();
        whole->FillOnmemoryBuffer();
        const uint32_t size = whole->GetOnmemoryPCMBufferSize();
        EXPECT_LE(size, estimate);
        const uint32_t samples = size / format.nBlockAlign;
        // The encoder's delay and padding add up to a few frames.
        EXPECT_GE(samples, c.samples);
        EXPECT_LE(samples, c.samples + 3 * c.samplesPerFrame);
        const double frequency = MeasureFrequency(whole->GetOnmemoryPCMBuffer(), size, format, c.samples);
        EXPECT_NEAR(frequency, 440.0, 10.0);

        // Streaming, after a first read that Reset forgets, gives the same
        // PCM up to the last whole frame.
        RefPtr<Mp3Decoder> streaming = NewObject<Mp3Decoder>();
        streaming->Create(StreamOf(c.bytes).Get());
        const uint32_t pieceSize = streaming->GetBytesPerSec();
        std::vector<uint8_t> piece(pieceSize);
        uint32_t read = 0;
        uint32_t written = 0;
        streaming->Read(700, piece.data(), pieceSize, &read, &written);
        streaming->Reset();
        std::vector<uint8_t> pcm;
        for (uint32_t position = 0, rounds = 0; rounds < 50; ++rounds) {
            streaming->Read(position, piece.data(), pieceSize, &read, &written);
            ASSERT_LE(written, pieceSize);
            pcm.insert(pcm.end(), piece.begin(), piece.begin() + written);
            position += read;
            if (read == 0 && written == 0) {
                break;
            }
        }
        const uint32_t frameBytes = c.samplesPerFrame * format.nBlockAlign;
        ASSERT_GE(pcm.size() + frameBytes, size);
        const size_t compared = size - frameBytes;
        EXPECT_TRUE(std::equal(pcm.begin(), pcm.begin() + static_cast<std::ptrdiff_t>(compared),
                               whole->GetOnmemoryPCMBuffer()));
    }
}

}  // namespace
