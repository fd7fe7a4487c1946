/*
 * Checks MIDI decoding on small files built in memory, and the volume, pitch, reverb and tick
 * arithmetic that goes with it. Each file passes through Decode, whose Create call already finds
 * the loop point and the channel volumes and raises the format errors. The source bytes come
 * later: tests that compare them must call FillOnmemoryBuffer first. The arithmetic tests call
 * static functions and need no decoder.
 */
#include "MidiBuilder.h"

#include "Audio/MidiDecoder.h"
#include "Audio/MidiParameters.h"
#include "Base/Exception.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using audiotest::Bytes;
using audiotest::MidiBuilder;
using zv::detail::MidiDecoder;
using zv::detail::MidiParameters;

// Exceptions from Create pass through to the caller, which the bad file test relies on. The local
// stream reference ends on return, yet callers fill from the decoder afterwards, so the decoder
// itself must keep hold of what it reads.
zv::RefPtr<MidiDecoder> Decode(const Bytes& bytes)
{
    zv::RefPtr<zv::MemoryStream> stream = audiotest::StreamOf(bytes);
    zv::RefPtr<MidiDecoder> decoder = zv::NewObject<MidiDecoder>();
    decoder->Create(stream.Get());
    return decoder;
}

// One file and the tick its loop point must be reported at; 0 stands both for no loop controller
// and for one at tick 0.
struct LoopCase
{
    const char* name;
    Bytes file;
    uint32_t loopTick;
};

TEST(MidiDecoderTest, LoopPointIsTheLastControllerOfTheFirstTrackOffZero)
{
    // Deltas add up within a track: 100 then 200 gives 300, and three running status events 0x10
    // apart plus 5 give 53. In the 0xF7 case the two payload bytes, 0xB0 0x6F, are the start of a
    // controller 111 event, so a walk that failed to skip them would go astray.
    const LoopCase cases[] = {
        {"no loop point", MidiBuilder().Track().NoteOn(0, 0, 60).NoteOff(480, 0, 60).EndOfTrack().Get(), 0},
        {"only at tick 0", MidiBuilder().Track().Controller(0, 0, 111, 0).NoteOn(0, 0, 60).EndOfTrack(480).Get(), 0},
        {"two in one track: the later",
         MidiBuilder().Track().Controller(100, 0, 111, 0).Controller(200, 0, 111, 0).EndOfTrack().Get(), 300},
        {"0 then 960 across tracks",
         MidiBuilder()
             .Track().Controller(0, 0, 111, 0).EndOfTrack()
             .Track().Controller(960, 1, 111, 0).EndOfTrack()
             .Get(),
         960},
        {"the first track off 0 wins",
         MidiBuilder()
             .Track().Controller(240, 0, 111, 0).EndOfTrack()
             .Track().Controller(960, 1, 111, 0).EndOfTrack()
             .Get(),
         240},
        {"running status through note pairs",
         MidiBuilder().Track().NoteOn(0, 0, 60).Raw({0x10, 62, 100, 0x10, 64, 100, 0x10, 60, 0}).Controller(5, 0, 111, 0)
             .EndOfTrack().Get(),
         3 * 16 + 5},
        {"a system exclusive of 200 bytes",
         [] {
             // The length 0x81 0x48 is a two-byte quantity, 1 * 128 + 72 = 200, so the loop below
             // must append exactly 200 bytes, the closing 0xF7 included.
             MidiBuilder builder;
             builder.Track().Event(0, {0xF0, 0x81, 0x48});
             for (int i = 0; i < 200; ++i) {
                 builder.Raw({static_cast<uint8_t>(i == 199 ? 0xF7 : 0x7F)});
             }
             return builder.Controller(70, 0, 111, 0).EndOfTrack().Get();
         }(),
         70},
        {"0xF7 skipped like 0xF0", MidiBuilder().Track().Event(0, {0xF7, 0x02, 0xB0, 0x6F}).Controller(7, 0, 111, 0)
             .EndOfTrack().Get(), 7},
        {"text and sequencer meta events of any length",
         MidiBuilder().Track().Event(0, {0xFF, 0x03, 0x04, 'S', 'o', 'n', 'g'}).Event(0, {0xFF, 0x7F, 0x00})
             .Controller(9, 0, 111, 0).EndOfTrack().Get(),
         9},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        zv::RefPtr<MidiDecoder> decoder = Decode(c.file);
        // Neither starting value is expected by a case, so an output left unwritten fails the
        // checks.
        uint32_t loopTick = 99;
        uint32_t division = 0;
        decoder->GetLoopState(&loopTick, &division);
        EXPECT_EQ(c.loopTick, loopTick);
        EXPECT_EQ(480u, division);
    }
}

// The same amount is added to each volume, not a ratio: 127 - 100 = 27, so 80 becomes 107, where
// scaling would give about 101.
TEST(MidiDecoderTest, ChannelVolumesAreRaisedSoThatTheLoudestIs127)
{
    const Bytes file = MidiBuilder()
                           .Track().Controller(0, 0, 7, 100).Controller(0, 1, 7, 80).Controller(480, 0, 111, 0)
                           .EndOfTrack().Get();
    zv::RefPtr<MidiDecoder> decoder = Decode(file);
    // Before the fill there is no source data, though the volume entries are already known.
    EXPECT_EQ(0u, decoder->GetSourceDataSize());
    EXPECT_EQ(nullptr, decoder->GetSourceData());
    ASSERT_EQ(2, static_cast<int>(decoder->GetVolumeEntries().GetCount()));

    decoder->FillOnmemoryBuffer();
    ASSERT_EQ(file.size(), decoder->GetSourceDataSize());
    Bytes expected = file;
    // An entry's offset counts from the start of the file and points at the controller's value
    // byte.
    expected[decoder->GetVolumeEntries()[0].offset] = 127;
    expected[decoder->GetVolumeEntries()[1].offset] = 107;
    // The expected bytes were patched at the decoder's own offsets, so this checks against the
    // untouched file that the first one really lands on the volume of 100.
    EXPECT_EQ(100, file[decoder->GetVolumeEntries()[0].offset]);
    EXPECT_EQ(0, std::memcmp(expected.data(), decoder->GetSourceData(), expected.size()));
    EXPECT_EQ(480u, decoder->GetLoopTick());

    // A second fill changes nothing.
    decoder->FillOnmemoryBuffer();
    EXPECT_EQ(0, std::memcmp(expected.data(), decoder->GetSourceData(), expected.size()));
}

// The raise is 127 - 127 = 0, so the quiet channel keeps its 3.
TEST(MidiDecoderTest, AFileWhoseLoudestVolumeIs127IsUnchanged)
{
    const Bytes file = MidiBuilder().Track().Controller(0, 0, 7, 127).Controller(0, 1, 7, 3).EndOfTrack().Get();
    zv::RefPtr<MidiDecoder> decoder = Decode(file);
    decoder->FillOnmemoryBuffer();
    EXPECT_EQ(0, std::memcmp(file.data(), decoder->GetSourceData(), file.size()));
}

// A file that Create must refuse. endOfStream picks the exception: EndOfStreamException when true,
// InvalidFormatException when false.
struct BadFileCase
{
    const char* name;
    Bytes file;
    const char* message;  // null: any
    bool endOfStream;
};

TEST(MidiDecoderTest, BadFilesRaiseFormatErrors)
{
    Bytes truncatedHeader = MidiBuilder().Get();
    // The header takes 14 bytes with the track count at 10 and 11, so this cut falls inside the
    // count.
    truncatedHeader.resize(11);
    Bytes noTrack = MidiBuilder().Track().EndOfTrack().Get();
    noTrack[1 + 13] = 'X';  // "MXrk"
    Bytes shortTrackId = MidiBuilder().Track().Get();
    // Keeps two of the four id bytes that follow the header.
    shortTrackId.resize(16);
    Bytes truncatedEvent = MidiBuilder().Track().NoteOn(0, 0, 60).Get();
    // Drops the velocity, the last byte of the note.
    truncatedEvent.pop_back();
    Bytes truncatedController = MidiBuilder().Track().Event(0, {0xB0, 0x07}).Get();
    // Declares 16 bytes but holds 3.
    Bytes truncatedSysEx = MidiBuilder().Track().Event(0, {0xF0, 0x10, 1, 2, 3}).Get();

    // Only the cut header is expected to end the stream; data cut short inside a track counts as a
    // format error.
    const BadFileCase cases[] = {
        {"a truncated header", truncatedHeader, nullptr, true},
        {"a wrong track id", noTrack, nullptr, false},
        {"a short track id", shortTrackId, nullptr, false},
        {"a missing second track", [] {
             Bytes bytes = MidiBuilder().Track().EndOfTrack().Get();
             // Low byte of the big-endian track count: the header now claims two tracks while one
             // follows.
             bytes[11] = 2;
             return bytes;
         }(), nullptr, false},
        {"a truncated note", truncatedEvent, nullptr, false},
        {"a truncated controller", truncatedController, nullptr, false},
        {"a truncated system exclusive", truncatedSysEx, nullptr, false},
        {"no end of track", MidiBuilder().Track().NoteOn(0, 0, 60).Get(), nullptr, false},
        {"a data byte before any status", MidiBuilder().Track().Event(0, {0x40, 0x40}).EndOfTrack().Get(),
         "invalid status byte.", false},
        {"a tempo of length 4", MidiBuilder().Track().Event(0, {0xFF, 0x51, 0x04, 0, 0, 0, 0}).EndOfTrack().Get(),
         "invalid meta event data lendth.", false},
        {"an end of track of length 1", MidiBuilder().Track().Event(0, {0xFF, 0x2F, 0x01, 0x00}).Get(),
         "invalid meta event data lendth.", false},
        {"a meta event of type 0x08", MidiBuilder().Track().Event(0, {0xFF, 0x08, 0x00}).EndOfTrack().Get(),
         "invalid meta event.", false},
        {"a channel volume of 0x80", MidiBuilder().Track().Event(0, {0xB0, 0x07, 0x80}).EndOfTrack().Get(), nullptr,
         false},
    };
    // An exception of any other type leaves the test, and the cases after it do not run.
    for (const BadFileCase& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            Decode(c.file);
            ADD_FAILURE() << "no exception";
        } catch (const zv::EndOfStreamException&) {
            EXPECT_TRUE(c.endOfStream);
        } catch (const zv::InvalidFormatException& e) {
            EXPECT_FALSE(c.endOfStream);
            if (c.message != nullptr) {
                // A substring match, so the decoder may add text around the message, but the
                // spelling in the table must match its text exactly.
                EXPECT_NE(nullptr, std::strstr(e.GetMessage(), c.message)) << e.GetMessage();
            }
        }
    }
}

TEST(MidiDecoderTest, AnswersTheDecoderInterfaceAsASourceWithoutPCM)
{
    zv::RefPtr<MidiDecoder> decoder = Decode(audiotest::MakeMelody(true));
    EXPECT_EQ(zv::detail::SourceFormat::Midi, decoder->GetSourceFormat());
    EXPECT_EQ(nullptr, decoder->GetWaveFormat());
    EXPECT_EQ(0u, decoder->GetTotalUnits());
    EXPECT_EQ(0u, decoder->GetBytesPerSec());
    EXPECT_EQ(0u, decoder->GetOnmemoryPCMBufferSize());
    uint8_t buffer[16];
    uint32_t read = 0;
    uint32_t written = 0;
    EXPECT_THROW(decoder->Read(0, buffer, sizeof(buffer), &read, &written), zv::InvalidOperationException);
    EXPECT_THROW(decoder->Reset(), zv::InvalidOperationException);
    // Filling loads the MIDI bytes only, so the PCM buffer stays null even afterwards.
    decoder->FillOnmemoryBuffer();
    EXPECT_EQ(nullptr, decoder->GetOnmemoryPCMBuffer());
}

// Volumes outside 0 to 1 take the level of the nearer end, and NaN counts as silence, -4800.
TEST(MidiParametersTest, MasterVolumeFollowsTheHundredthsOfDecibelCurve)
{
    const struct
    {
        float volume;
        int32_t level;
    } cases[] = {{1.0f, 100}, {0.75f, -189}, {0.5f, -1125}, {0.25f, -2604}, {0.0f, -4800},
                 {std::numeric_limits<float>::quiet_NaN(), -4800}, {-1.0f, -4800}, {2.0f, 100}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.level, MidiParameters::GetMasterVolume(c.volume)) << c.volume;
    }
    // Amplitude is 10 to the power level / 2000: level 100 gives about 1.122, a slight boost at
    // full volume, and -1125 about 0.274.
    EXPECT_NEAR(std::pow(10.0f, 100.0f / 2000.0f), MidiParameters::GetVolumeAmplitude(1.0f), 1e-5f);
    EXPECT_NEAR(std::pow(10.0f, -1125.0f / 2000.0f), MidiParameters::GetVolumeAmplitude(0.5f), 1e-5f);
}

TEST(MidiParametersTest, PitchReverbAndLoopArithmetic)
{
    // Pitch 1 maps to 22050, and the frequency grows in proportion.
    EXPECT_EQ(22050u, MidiParameters::GetFrequency(1.0f));
    EXPECT_EQ(44100u, MidiParameters::GetFrequency(2.0f));
    EXPECT_EQ(11025u, MidiParameters::GetFrequency(0.5f));

    // The time runs linearly from 0.001 to 800: 0.001 + 0.75 * 799.999 = 600.00025. Levels above 1
    // stay at 800, while negative ones and NaN get the minimum.
    const struct
    {
        float level;
        float time;
    } reverbs[] = {{0.75f, 600.00025f}, {1.0f, 800.0f}, {3.0f, 800.0f}, {0.0f, 0.001f}, {-0.5f, 0.001f},
                   {std::numeric_limits<float>::quiet_NaN(), 0.001f}};
    for (const auto& r : reverbs) {
        EXPECT_NEAR(r.time, MidiParameters::GetReverbTime(r.level), 1e-3f) << r.level;
    }

    // Music time has 768 units a quarter note: 960 * 768 / 480 = 1536, and ToFileTicks turns that
    // back into 960. A division of 0 gives 0 instead of dividing by it.
    EXPECT_EQ(1536u, MidiParameters::ToMusicTime(960, 480));
    EXPECT_EQ(768u, MidiParameters::ToMusicTime(96, 96));
    EXPECT_EQ(0u, MidiParameters::ToMusicTime(960, 0));
    EXPECT_EQ(960u, MidiParameters::ToFileTicks(1536, 480));
}

}  // namespace
