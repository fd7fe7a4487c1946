/*
 * Exercises format recognition, the WAVE decoder, the voice format check and the choice of player,
 * mostly on small files built in memory. A decoder test goes through Decode, which runs Create to
 * walk the headers, and then looks at the format, at reads by position, or at the buffer that
 * FillOnmemoryBuffer makes. Parsing and playability are separate steps: a decoder may accept a
 * format that CheckVoiceFormat refuses afterwards, and AudioStream's load has to end in that same
 * refusal. Where sample bytes are checked, the built data counts up from zero, so the byte at
 * offset n is expected to hold n.
 */
#include "AudioTestSupport.h"
#include "DecoderTestSupport.h"
#include "SoxWaveFixtures.h"
#include "WaveFixtures.h"

#include "Audio/AudioDecoder.h"
#include "Audio/AudioStream.h"
#include "Audio/AudioUtils.h"
#include "Audio/WaveDecoder.h"
#include "Base/Exception.h"
#include "IO/FileStream.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <cstring>
#include <string>

using namespace zv;
using namespace zv::detail;
using audiotest::Bytes;
using audiotest::StreamOf;
using audiotest::WaveBuilder;

namespace {

// Pads the bytes with zeros to 200, so that a search 128 bytes before the end has room to look.
// With tag set, "TAG" lands at offset 200 - 128 = 72, where an ID3v1 tag would start.
Bytes WithTag(Bytes bytes, bool tag)
{
    bytes.resize(200, 0);
    if (tag) {
        std::memcpy(&bytes[bytes.size() - 128], "TAG", 3);
    }
    return bytes;
}

// One input and the format expected of it; the name is printed when a check fails, since a loop
// runs through the cases.
struct RecognitionCase
{
    const char* name;
    Bytes bytes;
    SourceFormat expected;
};

// Recognition goes by leading bytes first, with the trailing tag as a fallback. An MPEG frame
// opens with eleven set bits: 0xFF 0xFB has them, but 0xDF is 1101 1111 in binary and breaks the
// run, so that input is MP3 only when a tag follows. A RIFF file that is not WAVE likewise turns
// into MP3 through its tag.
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
        // The caller goes on to read the same stream from its start, so the check must put the
        // position back even when it recognised nothing.
        EXPECT_EQ(stream->GetPosition(), 0) << c.name;
    }
    // A null stream is an accepted argument and counts as unrecognised.
    EXPECT_EQ(AudioUtils::CheckFormat(nullptr), SourceFormat::Unknown);
}

TEST(AudioRecognitionTest, FilesShorterThanATagAreNotSearchedForOne)
{
    // A file refuses a seek before its start, which a search 128 bytes
    // before the end of a short one would be.
    const std::string path = ::testing::TempDir() + "zv-recognition-short.bin";
    // At 127 bytes there is no room for a tag. At 128 the tag position is offset 0, the smallest
    // file in which one can be found, so this pair pins the boundary.
    for (size_t size : {4u, 64u, 127u, 128u}) {
        Bytes bytes(size, 'x');
        if (size == 128) {
            std::memcpy(bytes.data(), "TAG", 3);
        }
        FILE* file = std::fopen(path.c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        // The file must be closed before it is opened again for reading, or the buffered bytes
        // might not have reached it.
        std::fclose(file);
        RefPtr<FileStream> stream = FileStream::Create(path.c_str(), FileOpenMode(FileOpenMode::Read));
        EXPECT_EQ(AudioUtils::CheckFormat(stream.Get()), size == 128 ? SourceFormat::Mp3 : SourceFormat::Unknown)
            << size;
        EXPECT_EQ(stream->GetPosition(), 0) << size;
    }
    std::remove(path.c_str());
}

// Runs a decoder's Create over the bytes and lets its exceptions through to the caller. The local
// stream reference ends on return, so tests that read or fill later also depend on the decoder
// holding on to its source.
RefPtr<WaveDecoder> Decode(const Bytes& bytes)
{
    RefPtr<WaveDecoder> decoder = NewObject<WaveDecoder>();
    RefPtr<MemoryStream> stream = StreamOf(bytes);
    decoder->Create(stream.Get());
    return decoder;
}

// Each layout puts the same 400 data bytes behind different chunks, so the expected values do not
// vary. Two channels of 16 bits make 4 bytes a unit, hence 400 / 4 = 100 units and 44100 * 4 bytes
// a second.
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
        // A 16-byte fmt chunk has no cbSize field at all, so the decoder has to supply the zero
        // itself.
        EXPECT_EQ(format->cbSize, 0) << c.name;
        EXPECT_EQ(decoder->GetSourceDataSize(), 400u) << c.name;
        EXPECT_EQ(decoder->GetOnmemoryPCMBufferSize(), 400u) << c.name;
        EXPECT_EQ(decoder->GetTotalUnits(), 100u) << c.name;
        EXPECT_EQ(decoder->GetBytesPerSec(), 44100u * 4) << c.name;
        // Starting from 9 shows that GetLoopState writes both outputs, rather than leaving them
        // alone when there is no loop.
        uint32_t begin = 9;
        uint32_t length = 9;
        decoder->GetLoopState(&begin, &length);
        EXPECT_EQ(begin, 0u);
        EXPECT_EQ(length, 0u);
    }
}

// Two kinds of failure are kept apart. A file whose chunks are whole but unusable, missing or in
// the wrong order is an invalid format, while one that breaks off inside a chunk is an end of
// stream.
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
    // Six bytes less leaves 10 of the 16 bytes of the fmt body, so the file ends in the middle of
    // the chunk.
    truncated.resize(truncated.size() - 6);
    EXPECT_THROW(Decode(truncated), EndOfStreamException);
}

// Positions count from the start of the sample data, not of the file. A read from 95 for 10 bytes
// gets the 5 that are left, and one at or beyond 100 gets none, without an error.
TEST(WaveDecoderTest, ReadsStopAtTheEndOfTheData)
{
    Bytes bytes = WaveBuilder().Format(1, 8000, 8).Data(100).Get();
    // Eight more bytes after the data mean that a read running past byte 100 would find something
    // in the file. Only the decoder's own limit can stop it there.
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
        // The value 99 matches no expected count, so an output that was left unwritten shows up,
        // also in the cases that expect 0.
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

// Filling twice must be harmless, and filling must not use up the source: Read still answers from
// its own position afterwards.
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

// A declared size is only an upper bound, cut to the 100 bytes that follow the header. The values
// run from one byte too many to sizes near the 32-bit limit, where adding the 44 header bytes
// would wrap: 0xFFFFFFF0 + 44 gives 28 in 32 bits.
TEST(WaveDecoderTest, DataSizesBeyondTheFileAreCutToWhatItHolds)
{
    // 0xFFFFFFFF and 0x7FFFF000: sizes their writers never patched.
    for (uint32_t declared : {101u, 0x7FFFF000u, 0xFFFFFFF0u, 0xFFFFFFFFu}) {
        RefPtr<WaveDecoder> decoder = Decode(WaveBuilder().Format(1, 8000, 8).Data(100, declared).Get());
        EXPECT_EQ(decoder->GetSourceDataSize(), 100u) << declared;
        EXPECT_EQ(decoder->GetTotalUnits(), 100u) << declared;
        decoder->FillOnmemoryBuffer();
        ASSERT_NE(decoder->GetOnmemoryPCMBuffer(), nullptr) << declared;
        EXPECT_EQ(decoder->GetOnmemoryPCMBuffer()[99], 99) << declared;
    }
    RefPtr<WaveDecoder> piped = Decode(audiotest::SoxFixture_piped_16bit());
    // 4000 bytes at 2 bytes a unit give 2000 units, taken from what the file holds.
    EXPECT_EQ(piped->GetTotalUnits(), 2000u);
    EXPECT_EQ(piped->GetSourceDataSize(), 4000u);
}

// The headers take 12 + 24 + 8 = 44 bytes, below the fault at 80, so Create succeeds. The data
// would run from 44 to 144, but only the 36 bytes before the fault can be read, and a partly
// filled buffer must not be handed out.
TEST(WaveDecoderTest, AStreamThatReadsShortOfItsLengthFailsTheFill)
{
    const Bytes bytes = WaveBuilder().Format(1, 8000, 8).Data(100).Get();
    RefPtr<audiotest::FaultyStream> stream =
        NewObject<audiotest::FaultyStream>(bytes, 80, audiotest::FaultyStream::Fault::Short);
    RefPtr<WaveDecoder> decoder = NewObject<WaveDecoder>();
    decoder->Create(stream.Get());
    // A second fill fails again rather than handing out what the first left.
    for (int attempt = 0; attempt < 2; ++attempt) {
        try {
            decoder->FillOnmemoryBuffer();
            ADD_FAILURE() << "filled, attempt " << attempt;
        } catch (const InvalidOperationException& e) {
            EXPECT_NE(std::strstr(e.GetMessage(), "read file size is incorrect."), nullptr);
        }
        // The buffer stays null after a failure, which is how callers can tell that there is
        // nothing to play from memory.
        EXPECT_EQ(decoder->GetOnmemoryPCMBuffer(), nullptr) << attempt;
    }
    // Once the medium reads whole again, the fill takes every byte.
    stream->SetFaultFrom(static_cast<int64_t>(bytes.size()));
    // FaultyStream caps a read's reach at the stream's length, so a fault position equal to that
    // length cannot trigger. The same decoder must recover without a new Create.
    decoder->FillOnmemoryBuffer();
    ASSERT_NE(decoder->GetOnmemoryPCMBuffer(), nullptr);
    EXPECT_EQ(decoder->GetOnmemoryPCMBuffer()[99], 99);
}

// RIFF pads odd chunks to an even length, but some writers leave the byte out. The walk has to
// accept both, and a wrong guess would shift the next chunk header by one byte, so that the data
// is missed.
TEST(WaveDecoderTest, OddChunksAreFollowedByTheirPadByteOrByTheNextHeader)
{
    struct Case
    {
        const char* name;
        Bytes bytes;
    };
    const Case cases[] = {
        {"padded LIST before fmt", WaveBuilder().Chunk("LIST", 5).Raw({0}).Format(1, 8000, 8).Data(64).Get()},
        {"padded chunk between", WaveBuilder().Format(1, 8000, 8).Chunk("junk", 7).Raw({0}).Data(64).Get()},
        {"pad left out", WaveBuilder().Format(1, 8000, 8).Chunk("junk", 7).Data(64).Get()},
        {"padded odd fmt", WaveBuilder().Format(1, 8000, 8, 3).Raw({0}).Data(64).Get()},
    };
    for (const Case& c : cases) {
        RefPtr<WaveDecoder> decoder = Decode(c.bytes);
        EXPECT_EQ(decoder->GetSourceDataSize(), 64u) << c.name;
        decoder->FillOnmemoryBuffer();
        // The last byte shows that the data starts at the right offset; a start one byte off would
        // give another value here.
        EXPECT_EQ(decoder->GetOnmemoryPCMBuffer()[63], 63) << c.name;
    }
    // sox ends an odd data chunk with its pad byte.
    RefPtr<WaveDecoder> odd = Decode(audiotest::SoxFixture_odd_8bit());
    EXPECT_EQ(odd->GetTotalUnits(), 1601u);
    EXPECT_NO_THROW(AudioUtils::CheckVoiceFormat(*odd->GetWaveFormat(), "sox"));
}

// Plain layouts must come out with a cbSize of 0, and extensible ones with the whole extension,
// because the voice check and the copy both work from this structure.
TEST(WaveDecoderTest, ExtensibleFormatsKeepTheirExtension)
{
    for (const audiotest::WaveLayout& layout : audiotest::PlayableWaveLayouts()) {
        RefPtr<WaveDecoder> decoder = Decode(audiotest::ToneWave(layout, 440.0, 0.01));
        const WaveFormatEx* format = decoder->GetWaveFormat();
        EXPECT_NO_THROW(AudioUtils::CheckVoiceFormat(*format, layout.name)) << layout.name;
        EXPECT_EQ(format->nChannels, layout.channels) << layout.name;
        EXPECT_EQ(format->wBitsPerSample, layout.bits) << layout.name;
        // A tone of 0.01 seconds comes to 80 units at 8000 a second, whatever the channel count or
        // sample size.
        EXPECT_EQ(decoder->GetTotalUnits(), 80u) << layout.name;
        if (!layout.extensible) {
            EXPECT_EQ(format->wFormatTag, layout.tag) << layout.name;
            EXPECT_EQ(format->cbSize, 0) << layout.name;
            continue;
        }
        EXPECT_EQ(format->wFormatTag, WaveFormatTag::Extensible) << layout.name;
        // This has to be a fatal check: the cast below reads past the base structure, which is
        // only valid when cbSize says the extension is there.
        ASSERT_EQ(format->cbSize, WaveFormatExtensible::ExtensionSize) << layout.name;
        const auto* extensible = reinterpret_cast<const WaveFormatExtensible*>(format);
        EXPECT_EQ(extensible->wValidBitsPerSample, layout.bits) << layout.name;
        EXPECT_EQ(extensible->dwChannelMask, layout.channelMask) << layout.name;
        EXPECT_EQ(extensible->SubFormat[0], layout.tag) << layout.name;
        WaveFormatExtensible copy;
        AudioUtils::CopyWaveFormat(*format, &copy);
        // Comparing the full structure shows that the copy takes the extension along and not just
        // the base fields.
        EXPECT_EQ(std::memcmp(&copy, extensible, sizeof(copy)), 0) << layout.name;
    }
    // An extensible tag whose chunk has no room for the extension.
    Bytes cut = WaveBuilder().Format(2, 8000, 16).Data(64).Get();
    // The format tag sits at offset 20, after the 12-byte RIFF header and the 8-byte chunk header.
    // The bytes 0xFE 0xFF are 0xFFFE in little-endian order, the extensible tag. Decoding still
    // succeeds, and it is the voice check that refuses the format.
    cut[20] = 0xFE;
    cut[21] = 0xFF;
    RefPtr<WaveDecoder> decoder = Decode(cut);
    EXPECT_EQ(decoder->GetWaveFormat()->cbSize, 0);
    EXPECT_THROW(AudioUtils::CheckVoiceFormat(*decoder->GetWaveFormat(), "cut"), InvalidFormatException);
}

// These files decode without error; the refusal comes from the voice check. Its message has to
// carry both the name passed in and the text that describes the format, so that a user can find
// the file.
TEST(AudioVoiceFormatTest, FormatsNoVoicePlaysAreRefusedByNameAndFormat)
{
    for (const audiotest::RefusedWave& c : audiotest::RefusedWaveLayouts()) {
        RefPtr<WaveDecoder> decoder = Decode(audiotest::ToneWave(c.layout, 440.0, 0.01));
        try {
            AudioUtils::CheckVoiceFormat(*decoder->GetWaveFormat(), "refused.wav");
            ADD_FAILURE() << c.layout.name << ": accepted";
        } catch (const InvalidFormatException& e) {
            const std::string message = e.GetMessage();
            EXPECT_NE(message.find("refused.wav"), std::string::npos) << c.layout.name << ": " << message;
            EXPECT_NE(message.find(c.quoted), std::string::npos) << c.layout.name << ": " << message;
        }
    }
}

TEST(AudioVoiceFormatTest, TheLoadRefusesWhatNoVoicePlays)
{
    // The load names its source; a source in memory has no path.
    const audiotest::RefusedWave refused = audiotest::RefusedWaveLayouts()[0];
    const Bytes bytes = audiotest::ToneWave(refused.layout, 440.0, 0.01);
    // The cast gives both list elements the type const char*; a bare nullptr would keep the loop
    // from deducing one.
    for (const char* name : {"sounds/adpcm.wav", static_cast<const char*>(nullptr)}) {
        RefPtr<MemoryStream> stream = StreamOf(bytes);
        RefPtr<AudioStream> audio = NewObject<AudioStream>(nullptr, stream.Get(), name);
        try {
            audio->Create(false);
            ADD_FAILURE() << "loaded";
        } catch (const InvalidFormatException& e) {
            const std::string message = e.GetMessage();
            EXPECT_NE(message.find(name != nullptr ? name : "in memory"), std::string::npos) << message;
            EXPECT_NE(message.find(refused.quoted), std::string::npos) << message;
        }
        // A refused load leaves no decoder behind, so the stream cannot be mistaken for a loaded
        // one.
        EXPECT_EQ(audio->GetDecoder(), nullptr);
    }
}

// Reports a chosen format and size, as a loaded decoder would.
class FixedDecoder : public AudioDecoder
{
public:
    FixedDecoder(SourceFormat format, uint32_t size) : mFormat(format), mSize(size) {}
    void Create(Stream*) override {}
    SourceFormat GetSourceFormat() const override { return mFormat; }
    // The choice of player has to come from the source format and the size alone, as there is no
    // wave format to consult here.
    const WaveFormatEx* GetWaveFormat() const override { return nullptr; }
    uint32_t GetSourceDataSize() const override { return mSize; }
    uint32_t GetTotalUnits() const override { return 0; }
    uint8_t* GetOnmemoryPCMBuffer() const override { return nullptr; }
    // Reports the same size as GetSourceDataSize, so the outcome does not depend on which of the
    // two is compared with the limit.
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

// The limit is inclusive: 100000 bytes still play from memory and 100001 are streamed. An explicit
// mode overrides the size, a value outside the enumeration falls back to memory, and a MIDI source
// overrides even an explicit mode.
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
