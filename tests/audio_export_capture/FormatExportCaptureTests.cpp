// Audio files as users have them, through the C interface and the real
// output, read back from its capture (CaptureFile.h): the formats a voice
// plays come out as their tone, the others fail their load with their
// format named and leave the engine playing.
#include "ZarvecC.h"

#include "CaptureFile.h"
#include "OggFixtures.h"
#include "PeakMemory.h"
#include "SoxWaveFixtures.h"
#include "WaveFixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

namespace {

using audiotest::Capture;
using capitest::PeakMemory;
using capitest::ResetPeakMemory;
using Bytes = std::vector<uint8_t>;

// Starts from null and turns a null message into an empty string, because building a std::string
// from a null pointer is undefined. The caller gets its own copy of the text.
std::string LastMessage()
{
    const char* message = nullptr;
    ZVError_GetLastErrorMessage(&message);
    return message != nullptr ? message : "";
}

// The ASSERT leaves only this helper when the file cannot be opened. The calling test runs on with
// the failure recorded.
void WriteFile(const std::string& path, const Bytes& bytes)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr) << path;
    std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::fclose(file);
}

// A WAVE with an odd-sized chunk and its pad byte before the format.
Bytes WithPaddedOddChunk(const Bytes& wave)
{
    // The first 12 bytes are the RIFF id, the size and the WAVE id, so the new chunk lands ahead
    // of the first real one. Its size field says 5 for "INFO!" and the pad byte is not counted: 8
    // + 5 + 1 = 14 bytes. A reader that stepped on by 13 would look for the next chunk id one byte
    // too early.
    Bytes bytes(wave.begin(), wave.begin() + 12);
    const uint8_t chunk[] = {'L', 'I', 'S', 'T', 5, 0, 0, 0, 'I', 'N', 'F', 'O', '!', 0};
    bytes.insert(bytes.end(), chunk, chunk + sizeof(chunk));
    bytes.insert(bytes.end(), wave.begin() + 12, wave.end());
    return bytes;
}

// Runs the engine in rounds: Start names a capture file and brings up the output, the test plays,
// and Finish shuts the engine down and reads the file. SetUp begins the first round, so a test
// calls Start itself only after it has ended the engine.
class FormatExportCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZVConfig_SetEngineLogEnabled(ZV_FALSE);
        Start();
    }

    // Also runs after Finish has already ended the engine, so the tests rely on a repeated
    // Terminate being accepted.
    void TearDown() override { ZVEngine_Terminate(); }

    void Start()
    {
        // The capture file has to be prepared before the audio is initialized, since the output
        // started there writes to it.
        mCaptureFile = audiotest::PrepareCaptureFile("zv-format-capture-");
        ASSERT_FALSE(mCaptureFile.empty()) << "the registration names the capture file";
        ASSERT_EQ(ZV_OK, ZVEngine_InitializeAudio());
    }

    // Ends the engine, and with it the output, and reads what it wrote.
    Capture Finish()
    {
        // Gives the output time to write the tail of the sound before it is shut down. The file is
        // read only after Terminate, when nothing is being added to it.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ZVEngine_Terminate();
        Capture capture;
        audiotest::ReadCaptureFile(mCaptureFile, &capture.left, &capture.right);
        return capture;
    }

    // Waits in real time until the sound reads Stopped, at most the given
    // time.
    static void PlayToEnd(ZVHandle sound, double seconds)
    {
        ASSERT_EQ(ZV_OK, ZVSound_Play(sound));
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        // Keeps a 0 read before playback has got going from being taken for the end of the sound.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        // Begins at a value other than 0 (Stopped), so a query that fails without writing a state
        // also fails the check after the loop.
        int state = 1;
        while (ZVSound_GetPlayingState(sound, &state) == ZV_OK && state != 0 &&
               std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(0, state);
    }

    std::string mCaptureFile;
};

// Each case has an engine run and a capture of its own, so the measured pitch and length belong to
// one file alone.
TEST_F(FormatExportCaptureTest, FormatsAVoicePlaysComeOutAsTheirTone)
{
    struct Case
    {
        std::string name;
        Bytes bytes;
        // Length in the file's own sample frames, not the capture's. Divided by the rate it gives
        // the expected seconds: 14400 / 48000 = 0.3, and 2000 / 8000 = 0.25.
        int64_t frames;
        double frequency;
        uint32_t rate;
    };
    std::vector<Case> cases;
    // Taken by value so that the rate can be changed. At 48000 Hz, 0.3 seconds come to the 14400
    // frames expected of each layout.
    for (audiotest::WaveLayout layout : audiotest::PlayableWaveLayouts()) {
        layout.rate = 48000;
        cases.push_back({layout.name, audiotest::ToneWave(layout, 1000.0, 0.3), 14400, 1000.0, 48000});
    }
    audiotest::WaveLayout plain;
    plain.rate = 48000;
    cases.push_back({"odd chunk and pad byte", WithPaddedOddChunk(audiotest::ToneWave(plain, 1000.0, 0.3)), 14400,
                     1000.0, 48000});
    cases.push_back({"sox, odd data chunk", audiotest::SoxFixture_odd_8bit(), 1601, 440.0, 8000});
    cases.push_back({"sox, written to a pipe", audiotest::SoxFixture_piped_16bit(), 2000, 440.0, 8000});
    bool first = true;
    for (const Case& c : cases) {
        // SetUp has already started the engine for the first case; the later ones follow a Finish
        // and need a new start.
        if (!first) {
            Start();
        }
        first = false;
        ZVHandle sound = 0;
        ASSERT_EQ(ZV_OK, ZVSound_CreateMem(c.bytes.data(), static_cast<int>(c.bytes.size()), &sound))
            << c.name << ": " << LastMessage();
        int64_t total = 0;
        EXPECT_EQ(ZV_OK, ZVSound_GetTotalSamples(sound, &total));
        EXPECT_EQ(c.frames, total) << c.name;
        PlayToEnd(sound, 3.0);
        EXPECT_EQ(ZV_OK, ZVObject_Release(sound));
        const Capture capture = Finish();
        // Two percent allows 20 Hz either way at 1000 Hz and 8.8 Hz at 440 Hz. The length may be
        // off by 12 ms whatever the file's rate.
        EXPECT_NEAR(capture.Frequency(), c.frequency, c.frequency * 0.02) << c.name;
        EXPECT_NEAR(capture.ActiveSeconds(), static_cast<double>(c.frames) / c.rate, 0.012) << c.name;
    }
}

// Takes each refused layout down four ways: a sound and an effect from memory, which fail in the
// call itself, then an effect and a sound from a file, whose calls succeed because the load comes
// later. One engine serves all of them and must still play a tone at the end.
TEST_F(FormatExportCaptureTest, FormatsNoVoicePlaysFailTheirLoadByNameAndTheEnginePlaysOn)
{
    int index = 0;
    for (const audiotest::RefusedWave& c : audiotest::RefusedWaveLayouts()) {
        const Bytes bytes = audiotest::ToneWave(c.layout, 440.0, 0.01);
        const int size = static_cast<int>(bytes.size());
        ZVHandle sound = 0;
        EXPECT_EQ(ZV_ERR_INVALID_FORMAT, ZVSound_CreateMem(bytes.data(), size, &sound)) << c.layout.name;
        // Copied before the next library call, which may fail with a message of its own.
        const std::string message = LastMessage();
        EXPECT_NE(message.find(c.quoted), std::string::npos) << c.layout.name << ": " << message;
        EXPECT_NE(message.find("in memory"), std::string::npos) << c.layout.name << ": " << message;
        EXPECT_EQ(ZV_ERR_INVALID_FORMAT, ZVGameAudio_PlaySEMem(bytes.data(), size, 1.0f, 1.0f)) << c.layout.name;

        // From a file the load runs on the loading thread: the effect never
        // plays, and a sound of the file keeps the failure for its queries.
        const std::string name = "zv-refused-" + std::to_string(index++) + ".wav";
        const std::string path = ::testing::TempDir() + name;
        WriteFile(path, bytes);
        EXPECT_EQ(ZV_OK, ZVGameAudio_PlaySE(path.c_str(), 1.0f, 1.0f)) << c.layout.name;
        ASSERT_EQ(ZV_OK, ZVSound_Create(path.c_str(), &sound)) << c.layout.name;
        int64_t total = 0;
        ZVResult result = ZV_OK;
        // OK with a total of 0 means the load is still under way. The loop ends on the failure, on
        // a length that should not have come, or after 400 passes of 5 ms, about 2 seconds.
        for (int i = 0; i < 400 && result == ZV_OK && total == 0; ++i) {
            result = ZVSound_GetTotalSamples(sound, &total);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(ZV_ERR_INVALID_FORMAT, result) << c.layout.name;
        EXPECT_NE(LastMessage().find(name), std::string::npos) << c.layout.name << ": " << LastMessage();
        EXPECT_EQ(ZV_OK, ZVObject_Release(sound));
    }
    // Nothing above waits for the file effects' loads, so they get a moment before their files are
    // deleted. The names are rebuilt from the same running index.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    for (int i = 0; i < index; ++i) {
        std::remove((::testing::TempDir() + "zv-refused-" + std::to_string(i) + ".wav").c_str());
    }
    // The engine lives on and plays.
    audiotest::WaveLayout plain;
    plain.rate = 48000;
    const Bytes tone = audiotest::ToneWave(plain, 1000.0, 0.2);
    ZVHandle sound = 0;
    ASSERT_EQ(ZV_OK, ZVSound_CreateMem(tone.data(), static_cast<int>(tone.size()), &sound));
    PlayToEnd(sound, 3.0);
    EXPECT_EQ(ZV_OK, ZVObject_Release(sound));
    // This capture spans the refused loads as well as the tone.
    const Capture capture = Finish();
    EXPECT_NEAR(capture.Frequency(), 1000.0, 20.0);
    EXPECT_NEAR(capture.ActiveSeconds(), 0.2, 0.012);
}

TEST_F(FormatExportCaptureTest, OggFilesThatLieOrBreakAreBoundedOrRefused)
{
    // About 10 KB over several pages, the last claiming 50,000,000 samples:
    // 100 MB of PCM.
    audiotest::OggTone tone;
    tone.channels = 1;
    tone.rate = 48000;
    tone.samples = 96000;
    tone.claimedSamples = 50000000;
    // Spreads the stream over several pages, which the check below confirms, so that the false
    // length stands on the last of many and not on the only one.
    tone.packetsPerPage = 16;
    const Bytes claiming = audiotest::EncodeOgg(tone);
    ASSERT_GT(audiotest::OggPageOffsets(claiming).size(), 4u);
    const int size = static_cast<int>(claiming.size());
    ResetPeakMemory();
    const uint64_t before = PeakMemory();
    // A reading of 0 would mean there is no usable figure to compare with.
    ASSERT_GT(before, 0u);
    // The effect decodes the whole sound once its player is made, at the
    // next pass.
    ASSERT_EQ(ZV_OK, ZVGameAudio_PlaySEMem(claiming.data(), size, 1.0f, 1.0f)) << LastMessage();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // The limit is 10 MiB. The real 96000 mono samples take 192,000 bytes at 16 bits, while a
    // buffer sized by the claim would take 100 MB and break the limit about ten times over.
    EXPECT_LT(PeakMemory() - before, 10u << 20);
    ZVHandle sound = 0;
    ASSERT_EQ(ZV_OK, ZVSound_CreateMem(claiming.data(), size, &sound)) << LastMessage();
    int64_t total = 0;
    EXPECT_EQ(ZV_OK, ZVSound_GetTotalSamples(sound, &total));
    // The false end position gives the decoder nothing to trim the last block by, so up to 2048
    // samples beyond the encoded 96000 are accepted.
    EXPECT_GE(total, 96000);
    EXPECT_LE(total, 96000 + 2048);
    EXPECT_EQ(ZV_OK, ZVObject_Release(sound));
    const Capture capture = Finish();
    // The tone heard is the effect's, as the sound was only loaded. Terminate may cut the
    // two-second effect short, so its pitch is checked and not its length.
    EXPECT_NEAR(capture.Frequency(), 440.0, 9.0);

    Start();
    audiotest::OggTone low;
    low.channels = 1;
    low.rate = 8000;
    low.samples = 2000;
    audiotest::OggTone high = low;
    high.rate = 16000;
    // Ogg streams chained in one file need different serial numbers. With that in order, the rate
    // is what sets the second part apart.
    high.serial = 2;
    Bytes chained = audiotest::EncodeOgg(low);
    const Bytes second = audiotest::EncodeOgg(high);
    chained.insert(chained.end(), second.begin(), second.end());
    const Bytes damaged = audiotest::DamagedSetupOgg();
    struct Case
    {
        const char* name;
        // Refers to the local buffers above, which outlive the array.
        const Bytes& bytes;
        const char* quoted;
    };
    const Case refused[] = {
        {"chained parts of two rates", chained, "part 2 has 1 channels at 16000 Hz"},
        {"setup header that cannot be set up", damaged, "ov_read OV_EBADLINK"},
    };
    for (const Case& c : refused) {
        ZVHandle refusedSound = 0;
        EXPECT_EQ(ZV_ERR_INVALID_FORMAT, ZVSound_CreateMem(c.bytes.data(), static_cast<int>(c.bytes.size()), &refusedSound))
            << c.name;
        EXPECT_NE(LastMessage().find(c.quoted), std::string::npos) << c.name << ": " << LastMessage();
        // Background music from memory is refused in the call too, like the sound.
        EXPECT_EQ(ZV_ERR_INVALID_FORMAT,
                  ZVGameAudio_PlayBGMMem(c.bytes.data(), static_cast<int>(c.bytes.size()), 1.0f, 1.0f, 0.0))
            << c.name;
    }
}

#ifndef _WIN32
// FluidSynth is the Linux MIDI synthesiser; under Wine DirectMusic takes
// every file and plays none.
TEST_F(FormatExportCaptureTest, AMidiFileTheSynthesiserRefusesFailsTheLoad)
{
    // SetUp started the engine in the default mode. It is taken down so that the new mode is in
    // place before the audio is initialized again.
    ZVEngine_Terminate();
    ZVConfig_SetDirectMusicMode(1);
    Start();
    // A note, then an escaped system exclusive event (0xF7), which
    // FluidSynth's file player does not know.
    const std::string midi("MThd\0\0\0\6\0\0\0\1\0\x60MTrk\0\0\0\x11\0\x90\x3C\x64\0\xF7\2\x43\x12\x60\x80\x3C\0\0\xFF\x2F\0",
                           39);
    ZVHandle sound = 0;
    // The size is the 39 given to the string, as the data holds zero bytes: 14 for the header
    // chunk, 8 for the track's head and 17 (0x11) for its events.
    EXPECT_EQ(ZV_ERR_INVALID_FORMAT, ZVSound_CreateMem(midi.data(), static_cast<int>(midi.size()), &sound));
    EXPECT_NE(LastMessage().find("FluidSynth refused the MIDI file"), std::string::npos) << LastMessage();
    // The setting outlasts the engine, so it is put back for later tests in the same process. The
    // checks above are EXPECTs, which let a failing run get this far.
    ZVEngine_Terminate();
    ZVConfig_SetDirectMusicMode(0);
}
#endif

}  // namespace
