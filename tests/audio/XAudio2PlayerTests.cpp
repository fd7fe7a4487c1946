#include "VoiceFixture.h"

#include "DecoderTestSupport.h"
#include "Mp3Fixtures.h"

#include "Audio/AudioPlayer.h"
#include "Audio/EmitterState.h"
#include "Audio/XAudio2AudioPlayerBase.h"
#include "Audio/XAudio2StreamingAudioPlayer.h"

#include "Base/Logger.h"
#include "Threading/MutexScopedLock.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

using namespace zv;
using namespace zv::detail;
using namespace audiotest;

namespace {

constexpr uint32_t Rate = 1000;  // one frame a millisecond: ten a pass

// The frames a loop over [0, frames) plays: to the loop end, then the loop
// range again and again (length 0: to the end of the data).
std::vector<uint16_t> LoopedFrames(uint32_t frames, uint32_t begin, uint32_t length, size_t count)
{
    const uint32_t end = length == 0 ? frames : begin + length;
    std::vector<uint16_t> result;
    uint32_t position = 0;
    while (result.size() < count) {
        result.push_back(static_cast<uint16_t>(position));
        if (++position == end) {
            position = begin;
        }
    }
    return result;
}

class XAudio2PlayerTest : public VoiceFixture
{
};

TEST_F(XAudio2PlayerTest, WholeBufferPlaysOnceThenTheVoiceGoes)
{
    RefPtr<Sound> sound = SoundOf(IndexedWave(1, Rate, 300), SoundPlayingMode::OnMemory);
    ASSERT_NE(sound->GetAudioPlayer(), nullptr);
    sound->Play();
    ASSERT_GT(RunUntilStopped(sound.Get(), 100), 0);
    std::shared_ptr<VoiceRecord> voice = mFactory.log.Voice(0);
    ASSERT_NE(voice, nullptr);
    EXPECT_EQ(FrameIndices(voice->output), LoopedFrames(300, 0, 300, 300));
    EXPECT_TRUE(voice->destroyed);
    EXPECT_EQ(voice->submittedEndOfStream, std::vector<bool>{true});

    // Played again, it starts from the beginning on a new voice.
    sound->Play();
    ASSERT_GT(RunUntilStopped(sound.Get(), 100), 0);
    ASSERT_EQ(mFactory.log.VoiceCount(), 2u);
    EXPECT_EQ(FrameIndices(mFactory.log.Voice(1)->output), LoopedFrames(300, 0, 300, 300));
}

TEST_F(XAudio2PlayerTest, WholeBufferLoopsRepeatFromTheirBeginAndStayInsideTheData)
{
    struct Case
    {
        const char* name;
        uint32_t begin, length;        // asked for
        uint32_t playedBegin, playedLength;  // what is heard
    };
    const Case cases[] = {
        {"whole buffer", 0, 0, 0, 0},
        {"inner range", 100, 50, 100, 50},
        {"range past the end is cut at the end", 250, 100, 250, 50},
        {"begin past the end loops the whole", 400, 10, 0, 0},
    };
    for (const Case& c : cases) {
        const size_t voiceIndex = mFactory.log.VoiceCount();
        RefPtr<Sound> sound = SoundOf(IndexedWave(1, Rate, 300), SoundPlayingMode::OnMemory);
        sound->SetLoopEnabled(true);
        sound->SetLoopRange(c.begin, c.length);
        sound->Play();
        mClock.RunPasses(100);
        EXPECT_EQ(sound->GetPlayingState(), SoundPlayingState::Playing) << c.name;
        std::shared_ptr<VoiceRecord> voice = mFactory.log.Voice(voiceIndex);
        ASSERT_NE(voice, nullptr) << c.name;
        const std::vector<uint16_t> heard = FrameIndices(voice->output);
        ASSERT_GE(heard.size(), 900u) << c.name;
        EXPECT_EQ(heard, LoopedFrames(300, c.playedBegin, c.playedLength, heard.size())) << c.name;
        sound->Stop();
        mClock.RunPasses(1);
    }
}

TEST_F(XAudio2PlayerTest, StreamingLoopsAcrossBufferBoundariesRepeatFromTheirBegin)
{
    struct Case
    {
        const char* name;
        uint32_t begin, length;
    };
    // Buffers hold 1000 frames: the loop begin and end lie in different ones.
    const Case cases[] = {
        {"range over two buffers", 1500, 1000},
        {"begin only: to the end, then from the begin", 1500, 0},
        {"whole source", 0, 0},
        {"range inside the first buffer", 200, 300},
    };
    for (const Case& c : cases) {
        const size_t voiceIndex = mFactory.log.VoiceCount();
        RefPtr<Sound> sound = SoundOf(IndexedWave(1, Rate, 3000), SoundPlayingMode::Streaming);
        auto* player = static_cast<XAudio2StreamingAudioPlayer*>(sound->GetAudioPlayer());
        ASSERT_NE(player, nullptr) << c.name;
        EXPECT_EQ(player->GetBufferSize(), 2000u) << c.name;
        sound->SetLoopEnabled(true);
        sound->SetLoopRange(c.begin, c.length);
        sound->Play();
        mClock.RunPasses(800);
        std::shared_ptr<VoiceRecord> voice = mFactory.log.Voice(voiceIndex);
        ASSERT_NE(voice, nullptr) << c.name;
        const std::vector<uint16_t> heard = FrameIndices(voice->output);
        ASSERT_GE(heard.size(), 6000u) << c.name;
        EXPECT_EQ(heard, LoopedFrames(3000, c.begin, c.length, heard.size())) << c.name;
        sound->Stop();
        mClock.RunPasses(1);
    }
}

TEST_F(XAudio2PlayerTest, StreamingStoppedInItsLoopFindsTheLoopAgainWhenReplayed)
{
    RefPtr<Sound> sound = SoundOf(IndexedWave(1, Rate, 3000), SoundPlayingMode::Streaming);
    sound->SetLoopEnabled(true);
    sound->SetLoopRange(1500, 1000);
    sound->Play();
    mClock.RunPasses(300);
    sound->Stop();
    mClock.RunPasses(1);
    sound->Play();
    mClock.RunPasses(500);
    ASSERT_EQ(mFactory.log.VoiceCount(), 2u);
    const std::vector<uint16_t> heard = FrameIndices(mFactory.log.Voice(1)->output);
    ASSERT_GE(heard.size(), 4000u);
    EXPECT_EQ(heard, LoopedFrames(3000, 1500, 1000, heard.size()));
}

TEST_F(XAudio2PlayerTest, StreamingWithoutLoopPlaysToTheEndAndCanPlayAgain)
{
    struct Case
    {
        const char* name;
        uint32_t frames;
        size_t buffers;
    };
    const Case cases[] = {
        {"shorter than a buffer", 400, 1},
        {"three buffers and a bit", 3100, 4},
    };
    for (const Case& c : cases) {
        RefPtr<Sound> sound = SoundOf(IndexedWave(1, Rate, c.frames), SoundPlayingMode::Streaming);
        for (int round = 0; round < 2; ++round) {
            const size_t voiceIndex = mFactory.log.VoiceCount();
            sound->Play();
            ASSERT_GT(RunUntilStopped(sound.Get(), 600), 0) << c.name;
            std::shared_ptr<VoiceRecord> voice = mFactory.log.Voice(voiceIndex);
            ASSERT_NE(voice, nullptr);
            EXPECT_EQ(FrameIndices(voice->output), LoopedFrames(c.frames, 0, c.frames, c.frames)) << c.name;
            ASSERT_EQ(voice->submittedBytes.size(), c.buffers) << c.name;
            EXPECT_TRUE(voice->submittedEndOfStream.back()) << c.name;
        }
    }
}

// Crafted headers: the declared bytes per second mean nothing to the buffer.
TEST_F(XAudio2PlayerTest, StreamingBuffersHoldOneSecondWhateverTheHeaderDeclares)
{
    for (uint32_t declared : {0u, 0xFFFFFFFFu, 7u}) {
        Bytes bytes = IndexedWave(1, Rate, 2500);
        for (int i = 0; i < 4; ++i) {
            bytes[28 + i] = static_cast<uint8_t>(declared >> (8 * i));
        }
        const size_t voiceIndex = mFactory.log.VoiceCount();
        RefPtr<Sound> sound = SoundOf(bytes, SoundPlayingMode::Streaming);
        auto* player = static_cast<XAudio2StreamingAudioPlayer*>(sound->GetAudioPlayer());
        ASSERT_NE(player, nullptr) << declared;
        EXPECT_EQ(player->GetBufferSize(), 2000u) << declared;
        sound->Play();
        ASSERT_GT(RunUntilStopped(sound.Get(), 600), 0) << declared;
        EXPECT_EQ(FrameIndices(mFactory.log.Voice(voiceIndex)->output), LoopedFrames(2500, 0, 2500, 2500));
    }
}

TEST_F(XAudio2PlayerTest, StreamingBufferIsCappedAtEightMebibytes)
{
    // 192 kHz, 8 channels of 32 bits: 6 MiB a second. 16 channels: 12 MiB.
    Bytes bytes = WaveBuilder().Format(16, 192000, 32).Data(64 * 16 * 4).Get();
    RefPtr<Sound> sound = SoundOf(bytes, SoundPlayingMode::Streaming);
    auto* player = static_cast<XAudio2StreamingAudioPlayer*>(sound->GetAudioPlayer());
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->GetBufferSize(), XAudio2StreamingAudioPlayer::MaxBufferSize);
}

// A data chunk that declares more than the file holds: the stream ends where
// the data end, and no empty buffer is ever submitted.
TEST_F(XAudio2PlayerTest, StreamingEndsWhereTheDataEndEarlierThanDeclared)
{
    for (bool loop : {false, true}) {
        Bytes bytes = WaveBuilder().Format(1, Rate, 16).Data(3001, 20000).Get();
        const size_t voiceIndex = mFactory.log.VoiceCount();
        RefPtr<Sound> sound = SoundOf(bytes, SoundPlayingMode::Streaming);
        sound->SetLoopEnabled(loop);
        sound->Play();
        if (loop) {
            mClock.RunPasses(500);
            EXPECT_EQ(sound->GetPlayingState(), SoundPlayingState::Playing);
            sound->Stop();
            mClock.RunPasses(1);
        } else {
            ASSERT_GT(RunUntilStopped(sound.Get(), 600), 0);
        }
        std::shared_ptr<VoiceRecord> voice = mFactory.log.Voice(voiceIndex);
        ASSERT_NE(voice, nullptr);
        for (uint32_t submitted : voice->submittedBytes) {
            EXPECT_GT(submitted, 0u);
            EXPECT_EQ(submitted % 2, 0u) << "whole frames only";
        }
        EXPECT_GE(voice->output.size(), 3000u) << loop;
    }
}

// The voice may read its queued buffers until it is destroyed, so a
// streaming player released while it plays (a released handle, the engine
// ending) destroys its voice before its buffers go.
TEST_F(XAudio2PlayerTest, AStreamingPlayerDestroysItsVoiceBeforeItsBuffers)
{
    RefPtr<Sound> sound = SoundOf(IndexedWave(1, Rate, 5000), SoundPlayingMode::Streaming);
    const size_t voiceIndex = mFactory.log.VoiceCount();
    sound->Play();
    mClock.RunPasses(20);
    std::shared_ptr<VoiceRecord> voice = mFactory.log.Voice(voiceIndex);
    ASSERT_NE(voice, nullptr);
    ASSERT_EQ(voice->submittedBytes.size(), 2u) << "both buffers queued";
    sound = nullptr;
    mClock.RunPasses(1);
    EXPECT_TRUE(voice->destroyed);
    EXPECT_FALSE(voice->queuedBufferChanged);
}

// Lines of the log file that hold the text.
class LogFile
{
public:
    LogFile() : mPath((std::filesystem::temp_directory_path() / "zv-audio-player-log.txt").string())
    {
        EXPECT_TRUE(Logger::Initialize(mPath.c_str()));
    }
    ~LogFile()
    {
        Logger::Initialize(nullptr);
        std::remove(mPath.c_str());
    }

    int CountLines(const char* text) const
    {
        std::ifstream file(mPath);
        int count = 0;
        for (std::string line; std::getline(file, line);) {
            count += line.find(text) != std::string::npos ? 1 : 0;
        }
        return count;
    }

private:
    std::string mPath;
};

// One cached file as music and as a sound effect at once (the game audio's
// BGM and SE of one path share the loaded file): the effect's fill from
// memory leaves the music's source and its conversion as they were.
TEST_F(XAudio2PlayerTest, OneSourceStreamsAndPlaysFromMemoryAtOnce)
{
    OggTone ogg;
    ogg.channels = 1;
    ogg.rate = 8000;
    ogg.samples = 8000 * 3;
    const Bytes mp3Piece = Mp3Fixture_tone_44k_stereo();
    Bytes mp3;
    for (int i = 0; i < 4; ++i) {
        mp3.insert(mp3.end(), mp3Piece.begin(), mp3Piece.end());
    }
    const struct
    {
        const char* name;
        Bytes bytes;
        int tolerance;  // in 16-bit steps
    } cases[] = {
        {"WAVE", IndexedWave(1, Rate, 3500), 0},
        {"Ogg", EncodeOgg(ogg), 0},
        {"MP3", mp3, 4},
    };
    LogFile log;
    for (const auto& c : cases) {
        // What the music plays alone, then with the effect started while it
        // is in its first buffer.
        std::vector<uint8_t> outputs[2];
        for (int withEffect = 0; withEffect < 2; ++withEffect) {
            RefPtr<Sound> music = SoundOf(c.bytes, SoundPlayingMode::Streaming);
            ASSERT_NE(music->GetAudioPlayer(), nullptr) << c.name;
            const size_t voiceIndex = mFactory.log.VoiceCount();
            music->Play();
            mClock.RunPasses(30);
            if (withEffect != 0) {
                RefPtr<Sound> effect = mManager->CreateSoundFromAudioStream(music->GetAudioStream());
                effect->SetPlayingMode(SoundPlayingMode::OnMemory);
                const size_t effectVoice = mFactory.log.VoiceCount();
                effect->Play();
                ASSERT_GT(RunUntilStopped(effect.Get(), 600), 0) << c.name;
                EXPECT_GT(mFactory.log.Voice(effectVoice)->output.size(), c.bytes.size() / 4) << c.name;
            }
            ASSERT_GT(RunUntilStopped(music.Get(), 1000), 0) << c.name;
            EXPECT_NO_THROW(music->GetTotalSamples()) << c.name;
            outputs[withEffect] = mFactory.log.Voice(voiceIndex)->output;
        }
        EXPECT_GT(outputs[0].size(), c.bytes.size() / 4) << c.name;
        // The same sound, no frame lost or repeated: an MP3 stream goes on
        // after the fill with a fresh conversion, which the platform's codec
        // may round a step differently for a while.
        ASSERT_EQ(outputs[0].size(), outputs[1].size()) << c.name;
        int worst = 0;
        for (size_t i = 0; i + 1 < outputs[0].size(); i += 2) {
            const int alone = static_cast<int16_t>(outputs[0][i] | outputs[0][i + 1] << 8);
            const int shared = static_cast<int16_t>(outputs[1][i] | outputs[1][i + 1] << 8);
            worst = std::max(worst, std::abs(alone - shared));
        }
        EXPECT_LE(worst, c.tolerance) << c.name << ": the music plays the same with the effect";
    }
    EXPECT_EQ(log.CountLines("Error"), 0);
}

// A source that cannot be read any more fails every refill: the player is
// stopped at the first failure, the log has one line of it, and the caller's
// next query raises it, until a new Play tries again.
TEST_F(XAudio2PlayerTest, APlayerThatFailsIsStoppedOnceAndItsFailureStaysForTheCaller)
{
    LogFile log;
    const Bytes bytes = IndexedWave(1, Rate, 5000);
    RefPtr<FaultyStream> stream = NewObject<FaultyStream>(bytes, 1 << 30, FaultyStream::Fault::Throw);
    RefPtr<Sound> sound = SoundOf(stream.Get(), SoundPlayingMode::Streaming);
    ASSERT_NE(sound->GetAudioPlayer(), nullptr);
    // The third second of the data is gone: the third refill fails, a second
    // into the sound.
    const int64_t dataStart = static_cast<int64_t>(bytes.size()) - 5000 * 2;
    stream->SetFaultFrom(dataStart + 4000 + 10);
    for (int round = 1; round <= 2; ++round) {
        sound->Play();
        mClock.RunPasses(300);
        EXPECT_EQ(sound->GetPlayingState(), SoundPlayingState::Stopped) << round;
        EXPECT_EQ(sound->GetPlayedSamples(), 0u) << round;
        EXPECT_THROW(sound->GetTotalSamples(), IOException) << round;
        EXPECT_THROW(sound->GetSamplingRate(), IOException) << round;
        EXPECT_EQ(log.CountLines("the medium went away"), round) << "one line per failure";
    }
    const int faults = stream->GetFaultCount();
    mClock.RunPasses(100);
    EXPECT_EQ(stream->GetFaultCount(), faults) << "a stopped player is left alone";

    // The medium is back: played again, the sound plays to its end.
    stream->SetFaultFrom(1 << 30);
    const size_t voiceIndex = mFactory.log.VoiceCount();
    sound->Play();
    ASSERT_GT(RunUntilStopped(sound.Get(), 700), 0);
    EXPECT_EQ(FrameIndices(mFactory.log.Voice(voiceIndex)->output), LoopedFrames(5000, 0, 5000, 5000));
    EXPECT_EQ(sound->GetTotalSamples(), 5000u);
    EXPECT_EQ(log.CountLines("the medium went away"), 2);
}

TEST_F(XAudio2PlayerTest, VolumePitchAndPauseReachTheVoice)
{
    RefPtr<Sound> sound = SoundOf(IndexedWave(1, Rate, 3000), SoundPlayingMode::OnMemory);
    sound->SetVolume(0.5f);
    sound->SetPitch(2.0f);
    sound->Play();
    mClock.RunPasses(10);
    std::shared_ptr<VoiceRecord> voice = mFactory.log.Voice(0);
    ASSERT_NE(voice, nullptr);
    EXPECT_FLOAT_EQ(voice->volume, 0.5f);
    EXPECT_FLOAT_EQ(voice->frequencyRatio, 2.0f);
    const size_t heard = voice->output.size() / 2;
    EXPECT_NEAR(static_cast<double>(heard), 200.0, 20.0) << "pitch 2 plays twice as fast";

    sound->Pause();
    mClock.RunPasses(1);
    sound->Pause();
    mClock.RunPasses(5);
    const size_t paused = mFactory.log.Voice(0)->output.size();
    mClock.RunPasses(5);
    EXPECT_EQ(mFactory.log.Voice(0)->output.size(), paused) << "a paused voice plays nothing";
    std::vector<std::string> calls = mFactory.log.Voice(0)->calls;
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "Stop"), 1) << "a second Pause does nothing";

    sound->Resume();
    mClock.RunPasses(5);
    EXPECT_GT(mFactory.log.Voice(0)->output.size(), paused);
    const std::vector<uint16_t> heardFrames = FrameIndices(mFactory.log.Voice(0)->output);
    EXPECT_EQ(heardFrames, LoopedFrames(3000, 0, 3000, heardFrames.size())) << "resumed where it paused";
}

TEST_F(XAudio2PlayerTest, TheDeviceRefusesModesItCannotPlay)
{
    RefPtr<Sound> sound = SoundOf(IndexedWave(1, Rate, 100), SoundPlayingMode::OnMemory);
    EXPECT_THROW(mFactory.device->CreateAudioPlayer(sound->GetAudioStream(), false, SoundPlayingMode::Midi),
                 ArgumentException);
    EXPECT_THROW(mFactory.device->CreateAudioPlayer(sound->GetAudioStream(), false, SoundPlayingMode::Auto),
                 ArgumentException);
    EXPECT_THROW(mFactory.device->SetMetreUnitDistance(0.0f), ArgumentException);
    EXPECT_THROW(mFactory.device->SetMetreUnitDistance(std::numeric_limits<float>::quiet_NaN()), ArgumentException);
}

class Emitter3DTest : public VoiceFixture
{
protected:
    RefPtr<Sound> Play3D(const Vector3& position, float distance, uint16_t channels = 1)
    {
        RefPtr<Sound> sound = SoundOf(IndexedWave(channels, Rate, 3000), SoundPlayingMode::OnMemory);
        sound->Set3DEnabled(true);
        // The player was made before the flag: a new sound takes it.
        RefPtr<Sound> played = mManager->CreateSoundFromAudioStream(sound->GetAudioStream());
        played->SetPlayingMode(SoundPlayingMode::OnMemory);
        played->Set3DEnabled(true);
        played->SetEmitterPosition(position);
        played->SetEmitterMaxDistance(distance);
        played->SetLoopEnabled(true);
        played->Play();
        mClock.RunPasses(2);
        return played;
    }
};

TEST_F(Emitter3DTest, TheFirstCalculationSeesTheSoundsDistanceAndPosition)
{
    RefPtr<Sound> sound = Play3D(Vector3(5.0f, 0.0f, 0.0f), 37.0f);
    std::lock_guard<std::mutex> lock(mFactory.log.mutex);
    ASSERT_FALSE(mFactory.log.curveDistanceScalers.empty());
    EXPECT_FLOAT_EQ(mFactory.log.curveDistanceScalers.front(), 37.0f);
    EXPECT_FLOAT_EQ(mFactory.log.emitterPositions.front().X, 5.0f);
}

TEST_F(Emitter3DTest, DistancesOfZeroOrLessOrNaNBecomeTheSmallestPositive)
{
    for (float distance : {0.0f, -4.0f, std::numeric_limits<float>::quiet_NaN()}) {
        {
            std::lock_guard<std::mutex> lock(mFactory.log.mutex);
            mFactory.log.curveDistanceScalers.clear();
        }
        RefPtr<Sound> sound = Play3D(Vector3(1.0f, 0.0f, 0.0f), distance);
        std::lock_guard<std::mutex> lock(mFactory.log.mutex);
        ASSERT_FALSE(mFactory.log.curveDistanceScalers.empty());
        for (float scaler : mFactory.log.curveDistanceScalers) {
            EXPECT_EQ(scaler, FLT_MIN) << distance;
        }
    }
}

TEST_F(Emitter3DTest, MetreUnitsScaleEveryPositionAndDistance)
{
    mFactory.device->SetMetreUnitDistance(2.0f);
    {
        MutexScopedLock lock(mFactory.device->GetSoundListenerLock());
        mFactory.device->GetSoundListenerData().position = Vector3(4.0f, 0.0f, 0.0f);
    }
    RefPtr<Sound> sound = Play3D(Vector3(6.0f, 2.0f, 0.0f), 30.0f);
    mClock.RunPasses(2);
    std::lock_guard<std::mutex> lock(mFactory.log.mutex);
    EXPECT_FLOAT_EQ(mFactory.log.curveDistanceScalers.back(), 15.0f);
    EXPECT_FLOAT_EQ(mFactory.log.emitterPositions.back().X, 3.0f);
    EXPECT_FLOAT_EQ(mFactory.log.emitterPositions.back().Y, 1.0f);
    EXPECT_FLOAT_EQ(mFactory.log.listenerPositions.back().X, 2.0f);
}

TEST_F(Emitter3DTest, DopplerAndPanningReachTheVoice)
{
    {
        std::lock_guard<std::mutex> lock(mFactory.log.mutex);
        mFactory.log.dopplerFactor = 1.25f;
    }
    RefPtr<Sound> sound = Play3D(Vector3(5.0f, 0.0f, 0.0f), 100.0f, 2);
    sound->SetPitch(1.2f);
    mClock.RunPasses(2);
    std::shared_ptr<VoiceRecord> voice = mFactory.log.Voice(mFactory.log.VoiceCount() - 1);
    std::lock_guard<std::mutex> lock(mFactory.log.mutex);
    EXPECT_FLOAT_EQ(voice->frequencyRatio, 1.5f) << "Doppler factor times pitch";
    EXPECT_EQ(voice->matrix, (std::vector<float>{0.0f, 1.0f, 0.0f, 1.0f})) << "two sources into L, R";
}

TEST(XAudio2AudioDeviceTest, OutputChannelsComeFromTheDeviceOrAreStereo)
{
    struct Case
    {
        const char* name;
        bool detailsFail;
        uint32_t channels;
        uint32_t expected;
    };
    const Case cases[] = {
        {"stereo device", false, 2, 2},
        {"twelve channels: the matrix grows with them", false, 12, 12},
        {"details fail: stereo", true, 6, 2},
    };
    for (const Case& c : cases) {
        StepClock clock;
        VoiceEngineLog log;
        log.detailsFail = c.detailsFail;
        log.destinationChannels = c.channels;
        RefPtr<XAudio2AudioDevice> device = NewObject<XAudio2AudioDevice>(
            [&] { return std::make_unique<FakeVoiceEngine>(log, clock); });
        ASSERT_TRUE(device->Initialize()) << c.name;
        EXPECT_EQ(device->GetOutputChannelCount(), c.expected) << c.name;
        EmitterState emitter(3);
        emitter.SetPosition(Vector3(1.0f, 0.0f, 0.0f));
        device->CalcEmitterState(&emitter);
        EXPECT_EQ(emitter.GetMatrix().size(), 3u * c.expected) << c.name;
        EXPECT_EQ(emitter.GetResult().destinationChannels, c.expected) << c.name;
    }
}

TEST(XAudio2AudioDeviceTest, NoEngineMeansNoDevice)
{
    RefPtr<XAudio2AudioDevice> device =
        NewObject<XAudio2AudioDevice>([] { return std::unique_ptr<IAudioVoiceEngine>(); });
    EXPECT_FALSE(device->Initialize());
    EmitterState emitter(1);
    device->CalcEmitterState(&emitter);
    device->CalcEmitterState(nullptr);
    EXPECT_TRUE(emitter.GetMatrix().empty());
}

}  // namespace
