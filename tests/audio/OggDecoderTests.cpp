/*
 * Encodes small tones to Ogg Vorbis in memory, decodes them through OggDecoder and checks format,
 * sizes, loop comments, seeking, chaining and failures. ShortTone supplies the usual input, Decode
 * wraps it in a stream and runs Create, and DecodedBytes walks the result with Read until nothing
 * more is written. Sound comes out of the decoder by two routes, FillOnmemoryBuffer for the whole
 * and Read for pieces, and several tests check one against the other or against the unit count.
 * Bad input is made by altering encoded bytes or by a stream that throws, and must surface as a
 * typed exception or as a shorter sound.
 */
#include "Audio/AudioUtils.h"
#include "Audio/OggDecoder.h"
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/MemoryStream.h"

#include "AudioTestSupport.h"
#include "DecoderTestSupport.h"
#include "../fuzz/OggPages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using namespace zv;
using namespace zv::detail;
using audiotest::Bytes;
using audiotest::EncodeOgg;
using audiotest::FaultyStream;
using audiotest::OggTone;
using audiotest::StreamOf;

// A quarter of a second of mono, 2000 samples of two bytes, thus 4000 bytes of PCM. Tests below
// state totals worked out from these numbers, such as 2000 + 1000 = 3000 units, so a change here
// must be carried into them.
OggTone ShortTone(std::vector<std::string> comments = {})
{
    OggTone tone;
    tone.channels = 1;
    tone.rate = 8000;
    tone.samples = 2000;
    tone.comments = std::move(comments);
    return tone;
}

// The local stream pointer is gone on return, so later reads rely on the reference the decoder
// took in Create. Exceptions from Create pass through, which the tests of refused sources depend
// on.
RefPtr<OggDecoder> Decode(const Bytes& bytes)
{
    RefPtr<MemoryStream> stream = StreamOf(bytes);
    RefPtr<OggDecoder> decoder = NewObject<OggDecoder>();
    decoder->Create(stream.Get());
    return decoder;
}

TEST(OggDecoderTest, LoopCommentsGiveTheLoopState)
{
    struct Case
    {
        const char* name;
        std::vector<std::string> comments;
        uint32_t begin;
        uint32_t length;
    };
    // The names match only in capitals, and the one character after the name is skipped whatever
    // it is: LOOPSTARTX123 gives 123. In the 19 character case the value is 18 zeros and then
    // 1234, so the cut leaves a single 1. Negative values and 4294967296, which is 2 to the 32nd,
    // come out as 0.
    const Case cases[] = {
        {"both", {"LOOPSTART=44100", "LOOPLENGTH=88200"}, 44100, 88200},
        {"none", {"TITLE=tone"}, 0, 0},
        {"empty value", {"LOOPSTART=", "LOOPLENGTH=5"}, 0, 5},
        {"lower case", {"loopstart=100", "looplength=100"}, 0, 0},
        {"any separator", {"LOOPSTARTX123", "LOOPLENGTH:77"}, 123, 77},
        {"cut to 19 characters", {"LOOPSTART=0000000000000000001234"}, 1, 0},
        {"only the name", {"LOOPSTART", "LOOPLENGTH"}, 0, 0},
        {"negative", {"LOOPSTART=-5", "LOOPLENGTH=-88200"}, 0, 0},
        {"beyond 32 bits", {"LOOPSTART=4294967296"}, 0, 0},
        {"spaces, sign, trailing text", {"LOOPSTART=  +300 samples"}, 300, 0},
        {"later replaces earlier", {"LOOPSTART=10", "LOOPSTART=20"}, 20, 0},
    };
    for (const Case& c : cases) {
        RefPtr<OggDecoder> decoder = Decode(EncodeOgg(ShortTone(c.comments)));
        // No case expects 99, so a GetLoopState that left an output unset would fail even where 0
        // is wanted.
        uint32_t begin = 99;
        uint32_t length = 99;
        decoder->GetLoopState(&begin, &length);
        EXPECT_EQ(begin, c.begin) << c.name;
        EXPECT_EQ(length, c.length) << c.name;
    }
}

TEST(OggDecoderTest, FormatAndSizesFollowTheStream)
{
    struct Case
    {
        int channels;
        long rate;
        uint32_t samples;
        uint16_t blockAlign;
    };
    // The block align is two bytes per channel. The second case thus expects 5000 * 4 = 20000
    // bytes of PCM and 44100 * 4 = 176400 bytes per second.
    const Case cases[] = {{1, 22050, 3000, 2}, {2, 44100, 5000, 4}};
    for (const Case& c : cases) {
        OggTone tone;
        tone.channels = c.channels;
        tone.rate = c.rate;
        tone.samples = c.samples;
        const Bytes bytes = EncodeOgg(tone);
        RefPtr<MemoryStream> stream = StreamOf(bytes);
        // The format check and Create share one stream with no rewind between them here, so
        // decoding must work from wherever the check leaves the position.
        EXPECT_EQ(AudioUtils::CheckFormat(stream.Get()), SourceFormat::Ogg);
        RefPtr<OggDecoder> decoder = NewObject<OggDecoder>();
        decoder->Create(stream.Get());
        const WaveFormatEx* format = decoder->GetWaveFormat();
        EXPECT_EQ(format->wFormatTag, 1);
        EXPECT_EQ(format->nChannels, c.channels);
        EXPECT_EQ(format->nSamplesPerSec, static_cast<uint32_t>(c.rate));
        EXPECT_EQ(format->nBlockAlign, c.blockAlign);
        EXPECT_EQ(format->nAvgBytesPerSec, c.blockAlign * static_cast<uint32_t>(c.rate));
        EXPECT_EQ(format->wBitsPerSample, 16);
        EXPECT_EQ(decoder->GetSourceFormat(), SourceFormat::Ogg);
        EXPECT_EQ(decoder->GetTotalUnits(), c.samples);
        EXPECT_EQ(decoder->GetSourceDataSize(), c.samples * c.blockAlign);
        EXPECT_EQ(decoder->GetOnmemoryPCMBufferSize(), c.samples * c.blockAlign);
        EXPECT_EQ(decoder->GetBytesPerSec(), format->nAvgBytesPerSec);
        EXPECT_EQ(decoder->GetOnmemoryPCMBuffer(), nullptr);

        // Taken after Create, so the count includes the decoder's reference as well as the test's
        // own pointer, which keeps the stream alive once the fill has dropped the other.
        const int before = stream->GetReferenceCount();
        decoder->FillOnmemoryBuffer();
        const uint8_t* pcm = decoder->GetOnmemoryPCMBuffer();
        ASSERT_NE(pcm, nullptr);
        // The tone is heard: not all of the block is silence.
        int loud = 0;
        // Walks 16-bit little-endian values of both channels together, while the limit below comes
        // from samples per channel: for stereo, more than 1250 of 10000 values must be loud.
        for (uint32_t i = 0; i + 1 < decoder->GetOnmemoryPCMBufferSize(); i += 2) {
            const auto sample = static_cast<int16_t>(pcm[i] | pcm[i + 1] << 8);
            loud += std::abs(sample) > 8000 ? 1 : 0;
        }
        EXPECT_GT(loud, static_cast<int>(c.samples) / 4);
        // The decoder lets its own reference go; a second fill does nothing.
        EXPECT_EQ(stream->GetReferenceCount(), before - 1);
        decoder->FillOnmemoryBuffer();
        // The same address shows that the second call neither decodes again nor replaces the
        // block, so pointers handed out earlier stay usable.
        EXPECT_EQ(decoder->GetOnmemoryPCMBuffer(), pcm);
    }
}

TEST(OggDecoderTest, ReadsStartAtTheFrameOfTheirPosition)
{
    OggTone tone;
    tone.samples = 6000;
    const Bytes bytes = EncodeOgg(tone);
    RefPtr<OggDecoder> decoder = Decode(bytes);
    RefPtr<OggDecoder> whole = Decode(bytes);
    whole->FillOnmemoryBuffer();
    const uint8_t* pcm = whole->GetOnmemoryPCMBuffer();

    // The three must give identical bytes, which takes a frame of four bytes: 4001 and 4003 both
    // fall back to the frame at 4000.
    const uint32_t positions[] = {4000, 4001, 4003};
    std::vector<uint8_t> first;
    for (uint32_t position : positions) {
        // The 0xCD filling makes bytes the decoder did not write stand out from silence and from
        // the piece read first.
        std::vector<uint8_t> piece(1000, 0xCD);
        uint32_t read = 0;
        uint32_t written = 0;
        decoder->Read(position, piece.data(), static_cast<uint32_t>(piece.size()), &read, &written);
        ASSERT_EQ(read, 1000u) << position;
        EXPECT_EQ(written, read);
        // The piece read at 4000 becomes the reference for the other two positions and for the
        // comparison with the whole decode.
        if (first.empty()) {
            first = piece;
        }
        EXPECT_EQ(piece, first) << position;
    }
    // The same samples as the whole decode, give or take rounding.
    int far = 0;
    for (size_t i = 0; i + 1 < first.size(); i += 2) {
        const auto a = static_cast<int16_t>(first[i] | first[i + 1] << 8);
        const auto b = static_cast<int16_t>(pcm[4000 + i] | pcm[4000 + i + 1] << 8);
        far += std::abs(a - b) > 2 ? 1 : 0;
    }
    EXPECT_EQ(far, 0);

    // Past the end the rest of the buffer stays silent.
    const uint32_t size = decoder->GetSourceDataSize();
    std::vector<uint8_t> tail(1000, 0xCD);
    uint32_t read = 0;
    uint32_t written = 0;
    // Only 400 bytes of sound remain for a request of 1000, so read reports 400 and the other 600
    // must have been cleared from 0xCD to 0.
    decoder->Read(size - 400, tail.data(), 1000, &read, &written);
    EXPECT_EQ(read, 400u);
    for (size_t i = 400; i < tail.size(); ++i) {
        ASSERT_EQ(tail[i], 0) << i;
    }
    // Reads go on after the fill, through the stream the decoder held.
    whole->Read(0, tail.data(), 1000, &read, &written);
    EXPECT_EQ(read, 1000u);
}

TEST(OggDecoderTest, BadSourcesAreRefusedByName)
{
    const Bytes good = EncodeOgg(ShortTone());
    // Only the page mark is genuine; the rest is filler, so nothing after the mark can be read as
    // a Vorbis stream.
    Bytes noVorbis = {'O', 'g', 'g', 'S'};
    noVorbis.resize(300, 0x11);
    // One flipped byte also puts the page at odds with its checksum, which stays as it was, unlike
    // those of brokenPart below.
    Bytes damagedHeader = good;
    damagedHeader[0x30] ^= 0xFF;  // inside the identification header
    OggTone other = ShortTone();
    other.rate = 16000;
    // Chained logical streams need serial numbers that differ, so that the refusal comes from the
    // rate and not from a clash of serials.
    other.serial = 2;
    Bytes chained = good;
    const Bytes second = EncodeOgg(other);
    chained.insert(chained.end(), second.begin(), second.end());
    // A later part whose comment header is no Vorbis header, with its page
    // checksums made good, so that vorbisfile reads it while it opens the
    // file; what it read of that part is freed (the sanitised build's leak
    // check sees it).
    Bytes brokenPart = EncodeOgg([] {
        OggTone tone = ShortTone();
        tone.serial = 2;
        return tone;
    }());
    // A Vorbis comment header starts with packet type 3 and the word vorbis. The search takes 7
    // characters, leaving out the literal's closing zero, which the file need not have there.
    const char comment[] = "\x03vorbis";
    const auto header = std::search(brokenPart.begin(), brokenPart.end(), comment, comment + 7);
    EXPECT_NE(header, brokenPart.end());
    // EXPECT_NE does not stop the test, so this guard keeps the write from going past the end.
    // Index 6 is the final s, which turns the word into vorbiX.
    if (header != brokenPart.end()) {
        header[6] = 'X';
    }
    // With stale checksums the altered page would be dropped before its packet was parsed, and the
    // case would no longer reach the header check.
    zv::fuzz::RepairOggPageChecksums(brokenPart.data(), brokenPart.size());
    Bytes chainedBrokenPart = good;
    chainedBrokenPart.insert(chainedBrokenPart.end(), brokenPart.begin(), brokenPart.end());

    struct Case
    {
        const char* name;
        Bytes bytes;
        // Looked for anywhere in the exception's message, so a case may give just the failing call
        // where the error code is of no concern.
        const char* message;
    };
    const Case cases[] = {
        {"not vorbis", noVorbis, "ov_open_callbacks OV_ENOTVORBIS\n"},
        {"damaged header", damagedHeader, "ov_open_callbacks "},
        {"empty", {}, "ov_open_callbacks "},
        {"chained parts of two rates", chained, "part 2 has 1 channels at 16000 Hz, the first 1 channels at 8000 Hz"},
        {"chained part with a damaged comment header", chainedBrokenPart, "ov_open_callbacks "},
        // vorbisfile opens it and then cannot set its decoder up.
        {"setup header that cannot be set up", audiotest::DamagedSetupOgg(), "ov_read OV_EBADLINK"},
    };
    for (const Case& c : cases) {
        // Only InvalidFormatException is caught; another type would leave the test body and fail
        // it, so the type is checked along with the text.
        try {
            RefPtr<OggDecoder> decoder = Decode(c.bytes);
            ADD_FAILURE() << c.name << ": accepted, units " << decoder->GetTotalUnits();
        } catch (const InvalidFormatException& e) {
            EXPECT_NE(std::string(e.GetMessage()).find(c.message), std::string::npos) << c.name << ": " << e.GetMessage();
        }
    }
    RefPtr<OggDecoder> decoder = NewObject<OggDecoder>();
    // A null stream is the caller's mistake and not bad data, hence a different exception type.
    EXPECT_THROW(decoder->Create(nullptr), ArgumentException);
}

// The PCM bytes the decoder gives, read on from 0 as a streaming player does.
uint32_t DecodedBytes(OggDecoder* decoder)
{
    // Moves on by written, so a short read is no end; only a read that writes nothing is. A sound
    // of 6000 bytes can come as 4000, 2000 and then 0. The total is comparable with units * 2 only
    // because silence filled in after the end is not counted.
    std::vector<uint8_t> piece(4000);
    uint32_t position = 0;
    for (;;) {
        uint32_t read = 0;
        uint32_t written = 0;
        decoder->Read(position, piece.data(), static_cast<uint32_t>(piece.size()), &read, &written);
        if (written == 0) {
            return position;
        }
        position += written;
    }
}

TEST(OggDecoderTest, ALengthClaimedBeyondThePacketsIsCutToWhatTheyGive)
{
    // A last page claiming 50,000,000 samples, and 8 GiB of PCM.
    for (uint64_t claimed : {50000000ull, 0x80000000ull}) {
        OggTone tone = ShortTone();
        tone.samples = 3000;
        tone.claimedSamples = claimed;
        RefPtr<OggDecoder> decoder = Decode(EncodeOgg(tone));
        const uint32_t units = decoder->GetTotalUnits();
        // At least and not equal: with so high a claim nothing trims the last packet's surplus, so
        // somewhat more than the 3000 encoded samples may come out. The checks that follow tie
        // every size to the unit count actually found.
        EXPECT_GE(units, tone.samples) << claimed;
        EXPECT_EQ(decoder->GetOnmemoryPCMBufferSize(), units * 2) << claimed;
        EXPECT_EQ(decoder->GetSourceDataSize(), units * 2) << claimed;
        EXPECT_EQ(DecodedBytes(decoder.Get()), units * 2) << claimed;
        decoder->FillOnmemoryBuffer();
        ASSERT_NE(decoder->GetOnmemoryPCMBuffer(), nullptr) << claimed;
    }
    // A true claim stands: the packets give more than the last page keeps.
    RefPtr<OggDecoder> decoder = Decode(EncodeOgg(ShortTone()));
    EXPECT_EQ(decoder->GetTotalUnits(), 2000u);
    EXPECT_EQ(DecodedBytes(decoder.Get()), 4000u);
}

TEST(OggDecoderTest, ChainedPartsOfOneFormatPlayOneAfterTheOther)
{
    Bytes bytes = EncodeOgg(ShortTone());
    OggTone second = ShortTone();
    second.samples = 1000;
    second.serial = 2;
    const Bytes more = EncodeOgg(second);
    bytes.insert(bytes.end(), more.begin(), more.end());
    RefPtr<OggDecoder> decoder = Decode(bytes);
    EXPECT_EQ(decoder->GetTotalUnits(), 3000u);
    EXPECT_EQ(DecodedBytes(decoder.Get()), 6000u);
    OggTone stereo = ShortTone();
    stereo.channels = 2;
    stereo.serial = 3;
    const Bytes two = EncodeOgg(stereo);
    // Added to the two mono parts already in bytes, which makes it part 3 in the message, as parts
    // are counted from 1.
    bytes.insert(bytes.end(), two.begin(), two.end());
    try {
        Decode(bytes);
        ADD_FAILURE() << "a part of two channels after parts of one";
    } catch (const InvalidFormatException& e) {
        EXPECT_NE(std::string(e.GetMessage()).find("part 3 has 2 channels"), std::string::npos) << e.GetMessage();
    }
}

TEST(OggDecoderTest, StreamFailuresInsideTheCallbacksReachTheCaller)
{
    const Bytes bytes = EncodeOgg(ShortTone());
    // While the headers are read.
    {
        // Byte 20 lies within the first page's header, so opening cannot get by without meeting
        // the fault.
        RefPtr<FaultyStream> stream = NewObject<FaultyStream>(bytes, 20, FaultyStream::Fault::Throw);
        RefPtr<OggDecoder> decoder = NewObject<OggDecoder>();
        EXPECT_THROW(decoder->Create(stream.Get()), IOException);
        // Shows that the exception arose from the stream's own fault and not from some other
        // refusal.
        EXPECT_GT(stream->GetFaultCount(), 0);
    }
    // While the whole sound is decoded, and while streaming.
    {
        // A fault position past the end lets Create read the entire file; the fault is then moved
        // to the middle, so that only decoding meets it.
        RefPtr<FaultyStream> stream =
            NewObject<FaultyStream>(bytes, static_cast<int64_t>(bytes.size()) + 1, FaultyStream::Fault::Throw);
        RefPtr<OggDecoder> decoder = NewObject<OggDecoder>();
        decoder->Create(stream.Get());
        stream->SetFaultFrom(static_cast<int64_t>(bytes.size()) / 2);
        EXPECT_THROW(decoder->FillOnmemoryBuffer(), IOException);
        // A fill that fails must leave no half-filled block behind, and the decoder must still
        // hold its stream for the reads below.
        EXPECT_EQ(decoder->GetOnmemoryPCMBuffer(), nullptr);
        std::vector<uint8_t> piece(4000);
        uint32_t read = 0;
        uint32_t written = 0;
        // Position 3000 is inside the 4000 bytes of sound, so the read has to fetch data and
        // cannot simply report the end.
        EXPECT_THROW(decoder->Read(3000, piece.data(), 4000, &read, &written), IOException);
        // Once the stream is whole again, reads are safe, whatever they find.
        stream->SetFaultFrom(static_cast<int64_t>(bytes.size()) + 1);
        EXPECT_NO_THROW(decoder->Read(0, piece.data(), 4000, &read, &written));
        EXPECT_LE(read, 4000u);
    }
}

TEST(OggDecoderTest, DamagedAudioEndsTheDecodeEarlyAndSilently)
{
    OggTone tone;
    tone.samples = 88200;
    Bytes bytes = EncodeOgg(tone);
    // Scribble over the bodies of the audio pages but the last, which gives
    // the length; the first two pages are the headers.
    const std::vector<size_t> pages = audiotest::OggPageOffsets(bytes);
    // Two header pages, at least one audio page to damage and the untouched last one; the index
    // pages[2] below relies on this too.
    ASSERT_GE(pages.size(), 4u);
    // The 40 bytes skip the start of the first audio page, but the steps of 5 then run on through
    // the headers of the pages between.
    for (size_t i = pages[2] + 40; i < pages.back(); i += 5) {
        // Changes every byte it touches, since b * 7 + 1 never equals b modulo 256; 0x10 becomes
        // 0x71. The checksums are not repaired.
        bytes[i] = static_cast<uint8_t>(bytes[i] * 7 + 1);
    }
    RefPtr<OggDecoder> decoder = Decode(bytes);
    EXPECT_GT(decoder->GetTotalUnits(), 0u);
    // Damage in the audio is no error to the caller: the block must still be handed out, and Read
    // may give less than was asked for.
    EXPECT_NO_THROW(decoder->FillOnmemoryBuffer());
    ASSERT_NE(decoder->GetOnmemoryPCMBuffer(), nullptr);
    std::vector<uint8_t> piece(3000);
    uint32_t read = 0;
    uint32_t written = 0;
    EXPECT_NO_THROW(decoder->Read(0, piece.data(), 3000, &read, &written));
    EXPECT_LE(read, 3000u);
}

}  // namespace
