// The audio exports as an application calls them, through the library and
// the build's real output (CaptureFile.h says how each target captures it):
// what the players do with shared files, the caller's memory and bursts of
// sounds, and a soak. Each test works in a directory of its own, where the
// files it plays and the engine's log lie.
#include "ZarvecC.h"

#include "CaptureFile.h"
#include "ToneWave.h"
#include "HeapInUse.h"
#include "Mp3Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

using audiotest::Capture;
using namespace capturetest;
namespace fs = std::filesystem;

void Wait(double seconds)
{
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

class CapiAudio : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        // Runs side by side (long soaks by hand) each take their own.
        mDirectory = fs::temp_directory_path() /
                     ("zv-capi-audio-" + name + "-" + std::to_string(std::random_device()()));
        fs::remove_all(mDirectory);
        fs::create_directories(mDirectory);
        mPreviousDirectory = fs::current_path();
        fs::current_path(mDirectory);
        mCaptureFile = audiotest::PrepareCaptureFile("zv-player-export-");
        ASSERT_FALSE(mCaptureFile.empty()) << "the registration names the capture file";
    }

    void TearDown() override
    {
        ZVEngine_Terminate();
        ZVConfig_SetEngineLogEnabled(ZV_FALSE);
        fs::current_path(mPreviousDirectory);
        std::error_code ignored;
        fs::remove_all(mDirectory, ignored);
        std::remove(mCaptureFile.c_str());
    }

    static void Start(bool log)
    {
        ZVConfig_SetEngineLogEnabled(log ? ZV_TRUE : ZV_FALSE);
        ASSERT_EQ(ZV_OK, ZVEngine_InitializeAudio());
    }

    // Ends the engine, and with it the output, and reads what it wrote.
    Capture Finish()
    {
        Wait(0.1);
        ZVEngine_Terminate();
        Capture capture;
        audiotest::ReadCaptureFile(mCaptureFile, &capture.left, &capture.right);
        EXPECT_FALSE(capture.left.empty()) << mCaptureFile;
        return capture;
    }

    static void WriteFile(const char* name, const Bytes& bytes)
    {
        std::ofstream file(name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    static int LogLines(const char* text)
    {
        std::ifstream file("zvlog.txt");
        int count = 0;
        for (std::string line; std::getline(file, line);) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

    static int64_t PlayedSamples(ZVHandle sound)
    {
        int64_t samples = -1;
        EXPECT_EQ(ZV_OK, ZVSound_GetPlayedSamples(sound, &samples));
        return samples;
    }

    fs::path mDirectory;
    fs::path mPreviousDirectory;
    std::string mCaptureFile;
};

// The game audio's music and a sound effect of one file share the loaded
// file: both play, and the music goes on after the effect.
TEST_F(CapiAudio, OneFileAsMusicAndAsSoundEffectPlaysBoth)
{
    // 2.5 s of 48 kHz: the music streams, the effect plays from memory.
    WriteFile("tone.wav", ToneWave(48000, {{1000.0, 2.5}}));
    Start(true);
    ASSERT_EQ(ZV_OK, ZVGameAudio_PlayBGM("tone.wav", 1.0f, 1.0f, 0.0));
    // A second, silent music of the same file, whose played samples the
    // exported interface shows.
    ZVHandle music = 0;
    ASSERT_EQ(ZV_OK, ZVSound_Create("tone.wav", &music));
    ASSERT_EQ(ZV_OK, ZVSound_SetPlayingMode(music, 2));
    ASSERT_EQ(ZV_OK, ZVSound_SetLoopEnabled(music, ZV_TRUE));
    ASSERT_EQ(ZV_OK, ZVSound_SetVolume(music, 0.0f));
    ASSERT_EQ(ZV_OK, ZVSound_Play(music));
    Wait(0.5);
    ASSERT_EQ(ZV_OK, ZVGameAudio_PlaySE("tone.wav", 1.0f, 1.0f));
    Wait(2.5);

    // The effect is over; the music plays on.
    int64_t last = PlayedSamples(music);
    for (int second = 1; second <= 5; ++second) {
        Wait(1.0);
        const int64_t now = PlayedSamples(music);
        EXPECT_GT(now, last) << "second " << second << " after the effect";
        last = now;
    }
    int state = -1;
    EXPECT_EQ(ZV_OK, ZVSound_GetPlayingState(music, &state));
    EXPECT_EQ(state, 1);
    int64_t total = 0;
    EXPECT_EQ(ZV_OK, ZVSound_GetTotalSamples(music, &total));
    EXPECT_EQ(total, 48000 * 5 / 2);
    ASSERT_EQ(ZV_OK, ZVObject_Release(music));
    ASSERT_EQ(ZV_OK, ZVGameAudio_StopBGM(0.0));
    const Capture capture = Finish();
    // The game audio's music sounded from its start to its stop, 8.5 s
    // (less where a loaded machine starves the output).
    EXPECT_GT(capture.ActiveSeconds(), 6.5);
    EXPECT_LE(LogLines("Error"), 1);
}

// What the memory functions are given may go as soon as they return: the
// caller's block is overwritten with another tone and freed at once.
TEST_F(CapiAudio, MemoryBlocksFreedAtOncePlayWhatTheyHeld)
{
    // 1.2 s of 48 kHz: more than the engine plays from memory, so that the
    // data are read long after the call.
    const Bytes tone = ToneWave(48000, {{1000.0, 1.2}});
    const Bytes other = ToneWave(48000, {{3000.0, 1.2}});
    const int size = static_cast<int>(tone.size());
    const struct
    {
        const char* name;
        std::function<ZVResult(const void*)> play;
        std::function<ZVResult()> stop;
    } cases[] = {
        {"PlayBGMMem", [&](const void* data) { return ZVGameAudio_PlayBGMMem(data, size, 1.0f, 1.0f, 0.0); },
         [] { return ZVGameAudio_StopBGM(0.0); }},
        {"PlaySEMem", [&](const void* data) { return ZVGameAudio_PlaySEMem(data, size, 1.0f, 1.0f); },
         [] { return ZVGameAudio_StopSE(); }},
    };
    for (const auto& c : cases) {
        if (&c != &cases[0]) {
            std::remove(mCaptureFile.c_str());
        }
        Start(false);
        auto block = std::make_unique<uint8_t[]>(tone.size());
        std::memcpy(block.get(), tone.data(), tone.size());
        ASSERT_EQ(ZV_OK, c.play(block.get())) << c.name;
        std::memcpy(block.get(), other.data(), other.size());
        block.reset();
        Wait(1.4);
        ASSERT_EQ(ZV_OK, c.stop()) << c.name;
        const Capture capture = Finish();
        EXPECT_NEAR(capture.Frequency(), 1000.0, 20.0) << c.name;
        EXPECT_GT(capture.ActiveSeconds(), 1.1) << c.name;
    }
}

constexpr size_t MiB = 1024 * 1024;

// What needs no capture, run beside other tests.
class CapiAudioLoad : public CapiAudio
{
};

// Sounds made and let go faster than polling passes come: the engine
// catches up within frames and keeps nothing for them afterwards.
TEST_F(CapiAudioLoad, BurstsOfMemorySoundsLeaveNothingBehind)
{
    const Bytes tone = ToneWave(8000, {{1000.0, 0.1}});
    const int size = static_cast<int>(tone.size());
    constexpr int PerFrame = 1000;
    constexpr int Frames = 100;
    std::vector<ZVHandle> handles(PerFrame);
    auto frame = [&](int count) {
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(ZV_OK, ZVSound_CreateMem(tone.data(), size, &handles[i]));
        }
        for (int i = 0; i < count; ++i) {
            ASSERT_EQ(ZV_OK, ZVObject_Release(handles[i]));
        }
        ZVBool going = ZV_FALSE;
        ASSERT_EQ(ZV_OK, ZVEngine_UpdateFrame(&going));
    };
    // What the first start and the first sounds make once does not count.
    Start(false);
    frame(PerFrame);
    ZVEngine_Terminate();
    const size_t idle = capiaudiotest::HeapInUse();
    Start(false);
    frame(0);
    const size_t running = capiaudiotest::HeapInUse();
    size_t peak = running;
    for (int i = 0; i < Frames; ++i) {
        frame(PerFrame);
        peak = std::max(peak, capiaudiotest::HeapInUse());
    }
    // Sounds that only the engine holds go within a pass or two once the
    // callers stop. On a loaded machine under Wine the polling thread's
    // destroying contends with the caller's making of sounds (a pass of
    // 16,000 took 7 s where 32,000 alone take 0.2 s), so a burst can take
    // it ten seconds to clear; sounds that pile up, as they did when each
    // release moved the rest of the list, take minutes. Thirty seconds of
    // frames tell the two apart and cost nothing when the pass keeps up.
    constexpr int CatchUpFrames = 1800;
    int framesToCatchUp = 0;
    while (capiaudiotest::HeapInUse() > running + 4 * MiB && framesToCatchUp < CatchUpFrames) {
        frame(0);
        ++framesToCatchUp;
    }
    EXPECT_LT(framesToCatchUp, CatchUpFrames) << "still held " << capiaudiotest::HeapInUse() - running << " B";
    ZVEngine_Terminate();
    const size_t after = capiaudiotest::HeapInUse();
    std::printf("bursts: %d sounds, held at most %zu B more, caught up in %d frames, %lld B left after the end\n",
                Frames * PerFrame, peak - running, framesToCatchUp,
                static_cast<long long>(after) - static_cast<long long>(idle));
    // What a thousandth of them would take: the bursts keep nothing.
    EXPECT_LT(after > idle ? after - idle : 0, static_cast<size_t>(Frames) * PerFrame * 4);
}

double EnvironmentNumber(const char* name, double fallback)
{
    const char* text = std::getenv(name);
    return text != nullptr && *text != '\0' ? std::atof(text) : fallback;
}

// Every way of playing that the exports have, at random and at once, with
// released playing handles, music switches, and the engine ended while it
// plays and started again every 2 s. A few seconds unless ZV_SOAK_SECONDS
// says otherwise; ZV_SOAK_SEED picks another run. The figures are printed.
TEST_F(CapiAudioLoad, SoakOfSoundsMusicAndRestarts)
{
    const double seconds = EnvironmentNumber("ZV_SOAK_SECONDS", 4.0);
    const auto seed = static_cast<uint32_t>(EnvironmentNumber("ZV_SOAK_SEED", 1.0));
    const Bytes mp3 = audiotest::Mp3Fixture_tone_44k_stereo();
    WriteFile("short.wav", ToneWave(22050, {{600.0, 0.3}}));
    WriteFile("long.wav", ToneWave(48000, {{400.0, 2.0}}));
    WriteFile("music.wav", ToneWave(44100, {{300.0, 1.5}, {500.0, 1.5}}));
    WriteFile("tone.mp3", mp3);
    const char* const files[] = {"short.wav", "long.wav", "music.wav", "tone.mp3"};
    // In memory: one that plays from memory, one that streams, an MP3.
    const Bytes memories[] = {ToneWave(16000, {{800.0, 0.2}}), ToneWave(48000, {{700.0, 1.3}}), mp3};

    std::mt19937 random(seed);
    auto pick = [&](int count) { return static_cast<int>(random() % static_cast<uint32_t>(count)); };
    auto file = [&] { return files[pick(4)]; };
    // The caller's copy of a memory source, freed as soon as the call returns.
    auto withMemory = [&](const std::function<ZVResult(const void*, int)>& call) {
        const Bytes& source = memories[pick(3)];
        std::vector<uint8_t> copy(source);
        const ZVResult result = call(copy.data(), static_cast<int>(copy.size()));
        std::fill(copy.begin(), copy.end(), uint8_t{0x5A});
        return result;
    };

    int restarts = 0;
    long calls = 0;
    size_t heapAfterFirst = 0;
    size_t heapAfterLast = 0;
    const auto begin = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count(); };
    while (elapsed() < seconds) {
        Start(false);
        ++restarts;
        const double runEnd = std::min(elapsed() + 2.0, seconds);
        std::vector<ZVHandle> held;
        while (elapsed() < runEnd) {
            for (int action = 0; action < 4; ++action, ++calls) {
                ZVHandle sound = 0;
                ZVResult result = ZV_OK;
                switch (pick(10)) {
                case 0:
                    result = ZVGameAudio_PlaySE(file(), 0.3f, 0.5f + pick(4) * 0.5f);
                    break;
                case 1:
                    result = withMemory([](const void* data, int size) {
                        return ZVGameAudio_PlaySEMem(data, size, 0.3f, 1.0f);
                    });
                    break;
                case 2:
                    result = ZVGameAudio_PlaySE3DXYZ(file(), 3.0f, 0.0f, 1.0f, 20.0f, 0.3f, 1.0f);
                    break;
                case 3:
                    // A handle released at once, or at the end of the run,
                    // while it plays.
                    result = ZVSound_Create(file(), &sound);
                    if (result == ZV_OK) {
                        ZVSound_SetPlayingMode(sound, pick(3));
                        ZVSound_SetLoopEnabled(sound, pick(2) == 0 ? ZV_TRUE : ZV_FALSE);
                        result = ZVSound_Play(sound);
                    }
                    break;
                case 4:
                    result = withMemory([&](const void* data, int size) { return ZVSound_CreateMem(data, size, &sound); });
                    if (result == ZV_OK) {
                        ZVSound_SetPlayingMode(sound, pick(3));
                        result = ZVSound_Play(sound);
                    }
                    break;
                case 5:
                    result = ZVGameAudio_PlayBGM(file(), 0.3f, 1.0f, pick(3) * 0.25);
                    break;
                case 6:
                    result = withMemory([&](const void* data, int size) {
                        return ZVGameAudio_PlayBGMMem(data, size, 0.3f, 1.0f, pick(3) * 0.25);
                    });
                    break;
                case 7:
                    result = pick(3) == 0 ? ZVGameAudio_StopME() : ZVGameAudio_PlayME(file(), 0.3f, 1.0f);
                    break;
                case 8:
                    result = pick(2) == 0 ? ZVGameAudio_StopSE() : ZVGameAudio_StopBGM(pick(2) * 0.3);
                    break;
                default:
                    if (!held.empty()) {
                        result = ZVObject_Release(held.back());
                        held.pop_back();
                    }
                    break;
                }
                ASSERT_EQ(ZV_OK, result) << "call " << calls;
                if (sound != 0) {
                    if (pick(2) == 0) {
                        ASSERT_EQ(ZV_OK, ZVObject_Release(sound));
                    } else {
                        held.push_back(sound);
                    }
                }
            }
            ZVBool going = ZV_FALSE;
            ASSERT_EQ(ZV_OK, ZVEngine_UpdateFrame(&going));
        }
        // The held handles go with the engine, playing.
        ZVEngine_Terminate();
        heapAfterLast = capiaudiotest::HeapInUse();
        if (restarts == 1) {
            heapAfterFirst = heapAfterLast;
        }
    }
    std::printf("soak: seed %u, %.1f s, %d starts, %ld calls, heap after the first run %zu B, after the last %zu B\n",
                static_cast<unsigned>(seed), elapsed(), restarts, calls, heapAfterFirst, heapAfterLast);
    EXPECT_GE(restarts, 2);
}

}  // namespace
