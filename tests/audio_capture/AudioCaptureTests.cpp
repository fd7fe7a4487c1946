// Plays through the build's real output and reads back what it mixed
// (CaptureFile.h).
#include "Audio/AudioManager.h"
#include "Audio/EmitterState.h"
#include "Audio/NullAudioDevice.h"
#include "Audio/Sound.h"
#include "Audio/XAudio2AudioDevice.h"
#include "IO/FileManager.h"
#include "IO/MemoryStream.h"
#include "Threading/MutexScopedLock.h"

#include "CaptureFile.h"
#include "ToneWave.h"
#include "DecoderTestSupport.h"
#include "Mp3Fixtures.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace zv;
using namespace zv::detail;

namespace {

using audiotest::Capture;
using audiotest::CaptureRate;

using namespace capturetest;

class AudioCaptureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mCaptureFile = audiotest::PrepareCaptureFile("zv-capture-");
        ASSERT_FALSE(mCaptureFile.empty()) << "the registration names the capture file";
        mFileManager = NewObject<FileManager>(FileManager::ConfigData());
        mManager = NewObject<AudioManager>();
        AudioManager::ConfigData data;
        data.fileManager = mFileManager.Get();
        mManager->Initialize(data);
        mDevice = dynamic_cast<XAudio2AudioDevice*>(mManager->GetAudioDevice());
        ASSERT_NE(mDevice, nullptr) << "the capture device must be there";
    }

    void TearDown() override
    {
        if (mManager) {
            mManager->Finalize();
        }
        mManager = nullptr;
        std::remove(mCaptureFile.c_str());
    }

    RefPtr<Sound> Load(const Bytes& bytes, SoundPlayingMode mode)
    {
        RefPtr<MemoryStream> stream = MemoryStream::Create(bytes.data(), bytes.size(), true);
        RefPtr<Sound> sound = Sound::Create(mManager.Get(), stream.Get(), SoundLoadingMode::Sync);
        sound->SetPlayingMode(mode);
        return sound;
    }

    // Waits in real time until the sound has ended, at most the given time.
    static void WaitUntilStopped(Sound* sound, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        while (sound->GetPlayingState() != SoundPlayingState::Stopped && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    static void Wait(double seconds)
    {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    }

    // Ends the output and reads what it wrote.
    Capture Finish()
    {
        Wait(0.1);
        mManager->Finalize();
        Capture capture;
        audiotest::ReadCaptureFile(mCaptureFile, &capture.left, &capture.right);
        return capture;
    }

    std::string mCaptureFile;
    RefPtr<FileManager> mFileManager;
    RefPtr<AudioManager> mManager;
    XAudio2AudioDevice* mDevice = nullptr;
    float mFullLevel = 0.0f;
};

TEST_F(AudioCaptureTest, SinesComeOutAtTheirFrequencyLengthAndLevel)
{
    struct Case
    {
        const char* name;
        Bytes source;
        SoundPlayingMode mode;
        float pitch;
        float volume;
        double frequency;
        double seconds;
        float level;  // against the first row's
        float levelTolerance;
    };
    const Bytes wave = ToneWave(48000, {{1000.0, 0.4}});
    audiotest::OggTone oggTone;
    oggTone.channels = 1;
    oggTone.rate = 48000;
    oggTone.samples = 48000 * 4 / 10;
    const Bytes ogg = audiotest::EncodeOgg(oggTone);
    ASSERT_FALSE(ogg.empty());
    // Half a second of 440 Hz in both channels at 44.1 kHz, which the
    // output resamples; its level is 12000 against the WAVE's 16384.
    const Bytes mp3 = audiotest::Mp3Fixture_tone_44k_stereo();
    // The lossy codecs change the level a little, not the length: a lost
    // or repeated MP3 frame (26 ms) or Vorbis block shows, and the MP3
    // encoder's delay and padding must not come out as sound.
    const Case cases[] = {
        {"on memory", wave, SoundPlayingMode::OnMemory, 1.0f, 1.0f, 1000.0, 0.4, 1.0f, 0.0f},
        {"streaming", wave, SoundPlayingMode::Streaming, 1.0f, 1.0f, 1000.0, 0.4, 1.0f, 0.02f},
        {"pitch 2", wave, SoundPlayingMode::OnMemory, 2.0f, 1.0f, 2000.0, 0.2, 1.0f, 0.02f},
        {"volume 0.5", wave, SoundPlayingMode::OnMemory, 1.0f, 0.5f, 1000.0, 0.4, 0.5f, 0.02f},
        {"Ogg on memory", ogg, SoundPlayingMode::OnMemory, 1.0f, 1.0f, 440.0, 0.4, 1.0f, 0.05f},
        {"Ogg streaming", ogg, SoundPlayingMode::Streaming, 1.0f, 1.0f, 440.0, 0.4, 1.0f, 0.05f},
        {"MP3 on memory", mp3, SoundPlayingMode::OnMemory, 1.0f, 1.0f, 440.0, 0.5, 0.73f, 0.05f},
        {"MP3 streaming", mp3, SoundPlayingMode::Streaming, 1.0f, 1.0f, 440.0, 0.5, 0.73f, 0.05f},
    };
    for (const Case& c : cases) {
        if (!mManager) {
            SetUp();
        }
        RefPtr<Sound> sound = Load(c.source, c.mode);
        sound->SetPitch(c.pitch);
        sound->SetVolume(c.volume);
        sound->Play();
        WaitUntilStopped(sound.Get(), 3.0);
        EXPECT_EQ(sound->GetPlayingState(), SoundPlayingState::Stopped) << c.name;
        sound = nullptr;
        const Capture capture = Finish();
        mManager = nullptr;
        EXPECT_NEAR(capture.Frequency(), c.frequency, c.frequency * 0.02) << c.name;
        EXPECT_NEAR(capture.ActiveSeconds(), c.seconds, 0.01) << c.name;
        // A mono source reaches both speakers; the level is the source's
        // times the volume, split by the mixer's panning law.
        const float level = std::max(capture.Peak(capture.left), capture.Peak(capture.right));
        EXPECT_GT(level, 0.0f) << c.name;
        if (&c == &cases[0]) {
            mFullLevel = level;
        } else if (mFullLevel > 0.0f) {
            EXPECT_NEAR(level / mFullLevel, c.level, c.levelTolerance) << c.name;
        }
    }
}

TEST_F(AudioCaptureTest, LoopsRepeatFromTheirBegin)
{
    struct Case
    {
        const char* name;
        SoundPlayingMode mode;
        double lowSeconds;  // the head before the loop
        double highSeconds;
        double playSeconds;
    };
    // The streaming loop begins in the first one-second buffer and ends in
    // the second.
    const Case cases[] = {
        {"on memory", SoundPlayingMode::OnMemory, 0.3, 0.3, 1.2},
        {"streaming", SoundPlayingMode::Streaming, 0.8, 0.8, 2.6},
    };
    for (const Case& c : cases) {
        if (!mManager) {
            SetUp();
        }
        const uint32_t rate = 8000;
        RefPtr<Sound> sound = Load(ToneWave(rate, {{500.0, c.lowSeconds}, {1500.0, c.highSeconds}}), c.mode);
        sound->SetLoopEnabled(true);
        sound->SetLoopRange(static_cast<uint32_t>(c.lowSeconds * rate), static_cast<uint32_t>(c.highSeconds * rate));
        sound->Play();
        Wait(c.playSeconds);
        EXPECT_EQ(sound->GetPlayingState(), SoundPlayingState::Playing) << c.name;
        sound->Stop();
        sound = nullptr;
        const Capture capture = Finish();
        mManager = nullptr;
        const std::vector<bool> windows = capture.Windows(1000.0);
        const size_t head = static_cast<size_t>(c.lowSeconds * 100);
        ASSERT_GT(windows.size(), head + 2 * static_cast<size_t>(c.highSeconds * 100)) << c.name;
        for (size_t i = 0; i + 1 < head; ++i) {
            EXPECT_FALSE(windows[i]) << c.name << ": the head plays once, window " << i;
        }
        for (size_t i = head + 1; i < windows.size(); ++i) {
            EXPECT_TRUE(windows[i]) << c.name << ": only the loop repeats, window " << i;
        }
    }
}

TEST_F(AudioCaptureTest, AnEmitterToTheRightSoundsOnTheRightOnly)
{
    RefPtr<Sound> sound = Load(ToneWave(48000, {{1000.0, 0.3}}), SoundPlayingMode::OnMemory);
    // The 3D flag is read when the player is made: the sound is made 3D
    // before it loads, through a second sound over the same data.
    RefPtr<Sound> placed = mManager->CreateSoundFromAudioStream(sound->GetAudioStream());
    placed->SetPlayingMode(SoundPlayingMode::OnMemory);
    placed->Set3DEnabled(true);
    placed->SetEmitterPosition(Vector3(5.0f, 0.0f, 0.0f));
    placed->SetEmitterMaxDistance(50.0f);
    placed->Play();
    WaitUntilStopped(placed.Get(), 3.0);
    placed = nullptr;
    sound = nullptr;
    const Capture capture = Finish();
    const float right = capture.Peak(capture.right);
    EXPECT_GT(right, 0.05f);
    EXPECT_LT(capture.Peak(capture.left), right * 0.01f);
}

#ifndef _WIN32
// The fade curve in real samples: only the Linux output is paced in real
// time, so that the polling thread's fade steps land where they belong.
TEST_F(AudioCaptureTest, AFadeFollowsItsLineInTheSamples)
{
    RefPtr<Sound> sound = Load(ToneWave(48000, {{1000.0, 1.5}}), SoundPlayingMode::OnMemory);
    sound->Play();
    Wait(0.2);
    sound->FadeVolume(0.0f, 1.0, SoundFadeBehavior::StopPlaying);
    WaitUntilStopped(sound.Get(), 3.0);
    sound = nullptr;
    const Capture capture = Finish();
    const auto range = capture.Active(0.005f);
    ASSERT_GT(range.second, range.first + CaptureRate);
    // The envelope by 10 ms windows. The fade's start in the capture
    // depends on scheduling; its slope does not: the level falls by a
    // quarter every quarter of the fade time.
    std::vector<float> envelope;
    const size_t window = CaptureRate / 100;
    for (size_t start = range.first; start + window <= range.second; start += window) {
        float peak = 0.0f;
        for (size_t i = start; i < start + window; ++i) {
            peak = std::max({peak, std::fabs(capture.left[i]), std::fabs(capture.right[i])});
        }
        envelope.push_back(peak);
    }
    const float full = envelope.at(5);
    ASSERT_GT(full, 0.1f);
    auto secondsBelow = [&](float fraction) {
        for (size_t i = 0; i < envelope.size(); ++i) {
            if (envelope[i] < full * fraction) {
                return i / 100.0;
            }
        }
        return -1.0;
    };
    const double at75 = secondsBelow(0.75f);
    const double at50 = secondsBelow(0.5f);
    const double at25 = secondsBelow(0.25f);
    ASSERT_GT(at75, 0.0);
    EXPECT_NEAR(at50 - at75, 0.25, 0.04);
    EXPECT_NEAR(at25 - at50, 0.25, 0.04);
    EXPECT_NEAR(secondsBelow(0.05f) - at25, 0.2, 0.04) << "down to silence at the end";
}


#endif

// Without an output device the manager takes the silent device. Linux: an
// unusable SDL driver. Wine: a HOME without .asoundrc, which leaves ALSA
// with no device; that registration sets ZV_NO_AUDIO_DEVICE.
TEST(AudioCaptureWithoutDevice, NoOutputDeviceGivesTheSilentDevice)
{
#ifdef _WIN32
    if (std::getenv("ZV_NO_AUDIO_DEVICE") == nullptr) {
        GTEST_SKIP() << "run by the registration without an output device";
    }
#else
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string saved = previous != nullptr ? previous : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
#endif
    RefPtr<FileManager> fileManager = NewObject<FileManager>(FileManager::ConfigData());
    RefPtr<AudioManager> manager = NewObject<AudioManager>();
    AudioManager::ConfigData data;
    data.fileManager = fileManager.Get();
    manager->Initialize(data);
    EXPECT_NE(dynamic_cast<NullAudioDevice*>(manager->GetAudioDevice()), nullptr);
    manager->Finalize();
#ifndef _WIN32
    setenv("SDL_AUDIODRIVER", saved.c_str(), 1);
#endif
}

// The 3D library itself: the same table of emitters gives the same
// matrices on both targets.
TEST_F(AudioCaptureTest, EmitterMatricesAndDopplerFollowTheTable)
{
    struct Case
    {
        Vector3 position;
        Vector3 velocity;
        float left, right;  // expected gains into the two speakers
    };
    const Case cases[] = {
        {Vector3(5.0f, 0.0f, 0.0f), Vector3::Zero, 0.0f, 0.5f},
        {Vector3(-5.0f, 0.0f, 0.0f), Vector3::Zero, 0.5f, 0.0f},
        {Vector3(0.0f, 0.0f, 0.0f), Vector3::Zero, 0.5f, 0.5f},
        {Vector3(0.0f, 0.0f, 5.0f), Vector3::Zero, 0.25f, 0.25f},
        {Vector3(3.0f, 0.0f, 4.0f), Vector3::Zero, 0.147584f, 0.352416f},
        {Vector3(0.0f, 0.0f, 10.0f), Vector3::Zero, 0.0f, 0.0f},
        {Vector3(20.0f, 0.0f, 0.0f), Vector3::Zero, 0.0f, 0.0f},
    };
    ASSERT_EQ(mDevice->GetOutputChannelCount(), 2u);
    mDevice->Update();
    for (const Case& c : cases) {
        EmitterState emitter(1);
        emitter.SetPosition(c.position);
        emitter.SetVelocity(c.velocity);
        emitter.SetDistance(10.0f);
        mDevice->CalcEmitterState(&emitter);
        const std::vector<float>& matrix = emitter.GetMatrix();
        ASSERT_EQ(matrix.size(), 2u);
        EXPECT_NEAR(matrix[0], c.left, 1e-4f) << c.position.X << " " << c.position.Z;
        EXPECT_NEAR(matrix[1], c.right, 1e-4f) << c.position.X << " " << c.position.Z;
        EXPECT_FLOAT_EQ(emitter.GetResult().dopplerFactor, 1.0f) << "still emitter, still listener";
    }
    EmitterState approaching(1);
    approaching.SetPosition(Vector3(0.0f, 0.0f, 10.0f));
    approaching.SetVelocity(Vector3(0.0f, 0.0f, -30.0f));
    approaching.SetDistance(100.0f);
    mDevice->CalcEmitterState(&approaching);
    EXPECT_GT(approaching.GetResult().dopplerFactor, 1.05f);
    EmitterState leaving(1);
    leaving.SetPosition(Vector3(0.0f, 0.0f, 10.0f));
    leaving.SetVelocity(Vector3(0.0f, 0.0f, 30.0f));
    leaving.SetDistance(100.0f);
    mDevice->CalcEmitterState(&leaving);
    EXPECT_LT(leaving.GetResult().dopplerFactor, 0.95f);
}

}  // namespace
