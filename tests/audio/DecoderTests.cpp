#include "AudioTestSupport.h"

#include "Audio/AudioDecoder.h"
#include "Audio/AudioUtils.h"
#include "Audio/WaveDecoder.h"
#include "Base/Exception.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zv;
using namespace zv::detail;
using audiotest::Bytes;
using audiotest::StreamOf;
using audiotest::WaveBuilder;

namespace {

Bytes WithTag(Bytes bytes, bool tag)
{
    bytes.resize(200, 0);
    if (tag) {
        std::memcpy(&bytes[bytes.size() - 128], "TAG", 3);
    }
    return bytes;
}

struct RecognitionCase
{
    const char* name;
    Bytes bytes;
    SourceFormat expected;
};

TEST(AudioRecognitionTest, FormatsFromTheFirstBytes)
{
    const RecognitionCase cases[] = {
        {"three bytes", {'O', 'g', 'g'}, SourceFormat::Unknown},
        {"four bytes", {'O', 'g', 'g', 'S'}, SourceFormat::Ogg},
        {"MIDI", {'M', 'T', 'h', 'd', 0, 0}, SourceFormat::Midi},
        {"ID3", {'I', 'D', '3', 4, 0}, SourceFormat::Mp3},
        {"WAVE", audiotest::SimpleWave(), SourceFormat::Wave},
        {"RIFF not WAVE", WithTag({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, false), SourceFormat::Unknown},
        {"RIFF not WAVE, tag", WithTag({'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, true), SourceFormat::Mp3},
        {"MPEG-1 Layer III frame", WithTag({0xFF, 0xFB, 0x90, 0x00}, false), SourceFormat::Mp3},
        {"0xFF 0xDF without tag", WithTag({0xFF, 0xDF, 0x90, 0x00}, false), SourceFormat::Unknown},
        {"0xFF 0xDF with tag", WithTag({0xFF, 0xDF, 0x90, 0x00}, true), SourceFormat::Mp3},
        {"text", {'h', 'e', 'l', 'l', 'o'}, SourceFormat::Unknown},
    };
    for (const RecognitionCase& c : cases) {
        RefPtr<MemoryStream> stream = StreamOf(c.bytes);
        EXPECT_EQ(AudioUtils::CheckFormat(stream.Get()), c.expected) << c.name;
        EXPECT_EQ(stream->GetPosition(), 0) << c.name;
    }
    EXPECT_EQ(AudioUtils::CheckFormat(nullptr), SourceFormat::Unknown);
}

RefPtr<WaveDecoder> Decode(const Bytes& bytes)
{
    RefPtr<WaveDecoder> decoder = NewObject<WaveDecoder>();
    RefPtr<MemoryStream> stream = StreamOf(bytes);
    decoder->Create(stream.Get());
    return decoder;
}

TEST(WaveDecoderTest, HeadersAreWalkedToTheData)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"16-byte fmt", WaveBuilder().Format(2, 44100, 16).Data(400).Get()},
        {"18-byte fmt", WaveBuilder().Format(2, 44100, 16, 2).Data(400).Get()},
        {"LIST before fmt", WaveBuilder().Chunk("LIST", 26).Format(2, 44100, 16).Data(400).Get()},
        {"odd chunk between", WaveBuilder().Format(2, 44100, 16).Chunk("fact", 3).Data(400).Get()},
    };
    for (const Case& c : cases) {
        RefPtr<WaveDecoder> decoder = Decode(c.bytes);
        const WaveFormatEx* format = decoder->GetWaveFormat();
        EXPECT_EQ(format->nChannels, 2) << c.name;
        EXPECT_EQ(format->nSamplesPerSec, 44100u) << c.name;
        EXPECT_EQ(format->wBitsPerSample, 16) << c.name;
        EXPECT_EQ(format->cbSize, 0) << c.name;
        EXPECT_EQ(decoder->GetSourceDataSize(), 400u) << c.name;
        EXPECT_EQ(decoder->GetOnmemoryPCMBufferSize(), 400u) << c.name;
        EXPECT_EQ(decoder->GetTotalUnits(), 100u) << c.name;
        EXPECT_EQ(decoder->GetBytesPerSec(), 44100u * 4) << c.name;
        uint32_t begin = 9;
        uint32_t length = 9;
        decoder->GetLoopState(&begin, &length);
        EXPECT_EQ(begin, 0u);
        EXPECT_EQ(length, 0u);
    }
}

TEST(WaveDecoderTest, BadHeadersAreRefused)
{
    const Bytes cases[] = {
        WaveBuilder().Data(400).Format(2, 44100, 16).Get(),  // data before fmt
        WaveBuilder().Format(0, 44100, 16).Data(400).Get(),  // no channels
        WaveBuilder().Format(2, 44100, 0).Data(400).Get(),   // no sample size
        WaveBuilder().Format(2, 44100, 16).Get(),            // no data
        {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'X'},
    };
    for (const Bytes& bytes : cases) {
        EXPECT_THROW(Decode(bytes), InvalidFormatException);
    }
    Bytes truncated = WaveBuilder().Format(2, 44100, 16).Get();
    truncated.resize(truncated.size() - 6);
    EXPECT_THROW(Decode(truncated), EndOfStreamException);
}

TEST(WaveDecoderTest, ReadsStopAtTheEndOfTheData)
{
    Bytes bytes = WaveBuilder().Format(1, 8000, 8).Data(100).Get();
    bytes.insert(bytes.end(), {'L', 'I', 'S', 'T', 0, 0, 0, 0});
    RefPtr<WaveDecoder> decoder = Decode(bytes);
    struct Case
    {
        uint32_t position;
        uint32_t size;
        uint32_t expected;
    };
    const Case cases[] = {{0, 10, 10}, {95, 10, 5}, {100, 10, 0}, {250, 10, 0}};
    for (const Case& c : cases) {
        uint8_t buffer[16] = {};
        uint32_t read = 99;
        uint32_t written = 99;
        decoder->Read(c.position, buffer, c.size, &read, &written);
        EXPECT_EQ(read, c.expected) << c.position;
        EXPECT_EQ(written, c.expected) << c.position;
        for (uint32_t i = 0; i < read; ++i) {
            EXPECT_EQ(buffer[i], static_cast<uint8_t>(c.position + i));
        }
    }
}

TEST(WaveDecoderTest, FillKeepsTheDataAndTheSourceForStreaming)
{
    RefPtr<WaveDecoder> decoder = Decode(WaveBuilder().Format(1, 8000, 8).Data(64).Get());
    decoder->FillOnmemoryBuffer();
    decoder->FillOnmemoryBuffer();
    ASSERT_NE(decoder->GetOnmemoryPCMBuffer(), nullptr);
    EXPECT_EQ(decoder->GetOnmemoryPCMBuffer()[63], 63);
    // One cached file may stream and play from memory at once.
    uint8_t buffer[4] = {};
    uint32_t read = 0;
    uint32_t written = 0;
    decoder->Read(10, buffer, 4, &read, &written);
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(buffer[0], 10);
    EXPECT_EQ(buffer[3], 13);
}

TEST(WaveDecoderTest, OversizedDataIsRefusedBeforeItIsAllocated)
{
    for (uint32_t declared : {101u, 0xFFFFFFF0u}) {
        RefPtr<WaveDecoder> decoder = Decode(WaveBuilder().Format(1, 8000, 8).Data(100, declared).Get());
        try {
            decoder->FillOnmemoryBuffer();
            ADD_FAILURE() << declared;
        } catch (const InvalidOperationException& e) {
            EXPECT_NE(std::strstr(e.GetMessage(), "read file size is incorrect."), nullptr);
        }
        EXPECT_EQ(decoder->GetOnmemoryPCMBuffer(), nullptr);
    }
}

// Reports a chosen format and size, as a loaded decoder would.
class FixedDecoder : public AudioDecoder
{
public:
    FixedDecoder(SourceFormat format, uint32_t size) : mFormat(format), mSize(size) {}
    void Create(Stream*) override {}
    SourceFormat GetSourceFormat() const override { return mFormat; }
    const WaveFormatEx* GetWaveFormat() const override { return nullptr; }
    uint32_t GetSourceDataSize() const override { return mSize; }
    uint32_t GetTotalUnits() const override { return 0; }
    uint8_t* GetOnmemoryPCMBuffer() const override { return nullptr; }
    uint32_t GetOnmemoryPCMBufferSize() const override { return mSize; }
    uint32_t GetBytesPerSec() const override { return 0; }
    void GetLoopState(uint32_t*, uint32_t*) const override {}
    void FillOnmemoryBuffer() override {}
    void Read(uint32_t, void*, uint32_t, uint32_t*, uint32_t*) override {}
    void Reset() override {}

private:
    SourceFormat mFormat;
    uint32_t mSize;
};

TEST(AudioPlayerChoiceTest, SizeDecidesAutoAndMidiAlwaysGetsItsPlayer)
{
    struct Case
    {
        SourceFormat format;
        uint32_t size;
        SoundPlayingMode mode;
        SoundPlayingMode expected;
    };
    const Case cases[] = {
        {SourceFormat::Wave, 100000, SoundPlayingMode::Auto, SoundPlayingMode::OnMemory},
        {SourceFormat::Wave, 100001, SoundPlayingMode::Auto, SoundPlayingMode::Streaming},
        {SourceFormat::Wave, 100001, SoundPlayingMode::OnMemory, SoundPlayingMode::OnMemory},
        {SourceFormat::Wave, 10, SoundPlayingMode::Streaming, SoundPlayingMode::Streaming},
        {SourceFormat::Wave, 10, static_cast<SoundPlayingMode>(7), SoundPlayingMode::OnMemory},
        {SourceFormat::Midi, 10, SoundPlayingMode::Auto, SoundPlayingMode::Midi},
        {SourceFormat::Midi, 10, SoundPlayingMode::Streaming, SoundPlayingMode::Midi},
        {SourceFormat::Midi, 10, SoundPlayingMode::OnMemory, SoundPlayingMode::Midi},
    };
    for (const Case& c : cases) {
        RefPtr<FixedDecoder> decoder = NewObject<FixedDecoder>(c.format, c.size);
        EXPECT_EQ(AudioUtils::GetSoundPlayingType(c.mode, decoder.Get(), 100000), c.expected) << c.size;
    }
}

}  // namespace
