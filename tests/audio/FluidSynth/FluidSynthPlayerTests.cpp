/*
 * Plays small MIDI songs through the real FluidSynth device and checks the PCM, positions, states
 * and voice settings that come out. The factory pairs the fake main device with a
 * FluidSynthAudioDevice, Start builds an AudioManager over both, and a Sound made by SoundOf is
 * heard through a FakeSourceVoice. That voice moves only in the step clock's time, so a test must
 * run passes before it can expect output, and then reads the result from the factory's log. A pass
 * is 10 ms of clock time, so 100 passes are one second of music.
 */
#include "../FakeVoiceEngine.h"
#include "../MidiBuilder.h"

#include "Audio/AudioManager.h"
#include "Audio/AudioStream.h"
#include "Audio/FluidSynth/FluidSynthAudioDevice.h"
#include "Audio/FluidSynth/FluidSynthAudioPlayer.h"
#include "Audio/MidiParameters.h"
#include "Audio/NullAudioPlayer.h"
#include "Audio/Sound.h"
#include "Base/Logger.h"
#include "IO/FileManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

using audiotest::Bytes;
using audiotest::VoiceRecord;
using zv::detail::FluidSynthAudioDevice;
using zv::detail::MidiParameters;

constexpr uint32_t FramesPerSecond = FluidSynthAudioDevice::SampleRate;
// Stereo 16-bit output: 2 channels of 2 bytes.
constexpr size_t BytesPerFrame = 4;

// The fake main device over the step clock, with the FluidSynth device as
// the MIDI device, so that what the synthesiser renders is captured frame
// by frame as the fake voice plays it in clock time.
class MidiVoiceFactory : public audiotest::FakeVoiceDeviceFactory
{
public:
    using FakeVoiceDeviceFactory::FakeVoiceDeviceFactory;

    // The sound font paths are read when the manager asks for the device, so a test that wants
    // other paths must set them before Start. The device is also kept in midiDevice, from which a
    // test can build a player without going through the manager.
    zv::RefPtr<zv::detail::AudioDevice> CreateMidiDevice(zv::DirectMusicMode mode, void*, float reverbLevel) override
    {
        midiDevice = zv::NewObject<FluidSynthAudioDevice>();
        FluidSynthAudioDevice::ConfigData data;
        data.mode = mode;
        data.reverbLevel = reverbLevel;
        data.soundFontPaths = soundFontPaths;
        midiDevice->Initialize(data);
        return midiDevice;
    }

    std::vector<std::string> soundFontPaths;
    zv::RefPtr<FluidSynthAudioDevice> midiDevice;
};

class FluidSynthPlayerTest : public ::testing::Test
{
protected:
    void Start(zv::DirectMusicMode mode)
    {
        mFileManager = zv::NewObject<zv::FileManager>(zv::FileManager::ConfigData());
        mManager = zv::NewObject<zv::detail::AudioManager>(&mClock, &mFactory);
        zv::detail::AudioManager::ConfigData data;
        data.fileManager = mFileManager.Get();
        data.directMusicMode = mode;
        mManager->Initialize(data);
    }

    void TearDown() override
    {
        // No test steps the clock from here on, so it is set running by itself before Finalize.
        // The manager is still null when a test gave up before Start.
        mClock.SetFreeRunning();
        if (mManager) {
            mManager->Finalize();
        }
        // The manager was configured with the file manager, so it is let go first.
        mManager = nullptr;
        mFileManager = nullptr;
    }

    // Loading is synchronous, so a file that cannot be loaded throws from here; the test of
    // refused files relies on that.
    zv::RefPtr<zv::Sound> SoundOf(const Bytes& bytes)
    {
        zv::RefPtr<zv::Sound> sound =
            zv::Sound::Create(mManager.Get(), audiotest::StreamOf(bytes).Get(), zv::SoundLoadingMode::Sync);
        mClock.RunPasses(1);
        return sound;
    }

    // With no voice yet the index wraps to the largest size_t and Voice returns null, so a sound
    // must have been played before the result is dereferenced.
    std::shared_ptr<VoiceRecord> LastVoice() { return mFactory.log.Voice(mFactory.log.VoiceCount() - 1); }

    // The largest absolute sample between two frames, left and right alike. A frame is two samples
    // and a sample two little-endian bytes, so frame 10 starts at sample 20, byte 40. A range past
    // the end of the output is cut short, and an empty one gives 0. The absolute value is taken as
    // int, so -32768 gives 32768 without overflow.
    static int Peak(const std::vector<uint8_t>& pcm, size_t fromFrame, size_t toFrame)
    {
        int peak = 0;
        for (size_t i = fromFrame * 2; i < toFrame * 2 && i * 2 + 1 < pcm.size(); ++i) {
            const auto sample = static_cast<int16_t>(pcm[i * 2] | (pcm[i * 2 + 1] << 8));
            peak = std::abs(sample) > peak ? std::abs(sample) : peak;
        }
        return peak;
    }

    // Plays the sound to its end and returns what its voice played.
    std::vector<uint8_t> PlayToEnd(zv::Sound* sound)
    {
        sound->Play();
        // 400 passes are 4 s, well over the one-second songs, so a sound that never stops fails
        // the check below instead of hanging the test.
        for (int i = 0; i < 400 && sound->GetPlayingState() != zv::SoundPlayingState::Stopped; ++i) {
            mClock.RunPasses(1);
        }
        EXPECT_EQ(zv::SoundPlayingState::Stopped, sound->GetPlayingState());
        // The record also keeps what earlier plays put out on the same voice, so playing one sound
        // twice returns more than the second play.
        return mFactory.log.Voice(mFactory.log.VoiceCount() - 1)->output;
    }

    // The order of these members matters: the factory and its voices refer to the clock, so the
    // clock is declared first and destroyed last, and the manager goes before both.
    audiotest::StepClock mClock;
    MidiVoiceFactory mFactory{mClock};
    zv::RefPtr<zv::FileManager> mFileManager;
    zv::RefPtr<zv::detail::AudioManager> mManager;
};

TEST_F(FluidSynthPlayerTest, AMelodyIsHeardAndEndsAtItsLastTick)
{
    Start(1);
    zv::RefPtr<zv::Sound> sound = SoundOf(audiotest::MakeMelody(false));
    auto* player = dynamic_cast<zv::detail::FluidSynthAudioPlayer*>(sound->GetAudioPlayer());
    ASSERT_NE(nullptr, player);

    const std::vector<uint8_t> pcm = PlayToEnd(sound.Get());
    const size_t frames = pcm.size() / BytesPerFrame;
    // One second of music, cut at its last tick to whole render buffers.
    EXPECT_GE(frames, FramesPerSecond);
    EXPECT_LE(frames, FramesPerSecond + zv::detail::FluidSynthAudioPlayer::FramesPerBuffer);
    // The halves are checked one by one, so music that falls silent after its first half second
    // fails. The threshold of 500 is on a full scale of 32768.
    EXPECT_GT(Peak(pcm, 0, FramesPerSecond / 2), 500);
    EXPECT_GT(Peak(pcm, FramesPerSecond / 2, FramesPerSecond), 500);
    // Positions count 768 units a quarter note, not PCM frames. The song is two quarter notes
    // long, hence 2 * 768 = 1536. The sampling rate below is likewise the units of a quarter note,
    // not of a second.
    EXPECT_EQ(1536u, player->GetTotalUnits());
    mClock.RunPasses(1);
    EXPECT_EQ(1536u, sound->GetTotalSamples());
    EXPECT_EQ(768u, sound->GetSamplingRate());
}

TEST_F(FluidSynthPlayerTest, RendersAreTheSameEveryTimeAndPlayStartsAtTheBeginning)
{
    Start(2);
    zv::RefPtr<zv::Sound> sound = SoundOf(audiotest::MakeMelody(false));
    const std::vector<uint8_t> first = PlayToEnd(sound.Get());

    // Paused, resumed and stopped halfway: the next play starts at 0.
    sound->Play();
    mClock.RunPasses(30);
    sound->Pause();
    mClock.RunPasses(5);
    sound->Resume();
    mClock.RunPasses(5);
    sound->Stop();
    mClock.RunPasses(1);
    // The replay goes to the same voice, whose record already holds the earlier plays. Only the
    // bytes after this mark belong to the next play.
    const size_t before = LastVoice()->output.size();
    PlayToEnd(sound.Get());
    const std::vector<uint8_t> all = LastVoice()->output;
    // The sizes must agree before the comparison, because std::equal reads first.size() bytes from
    // the mark on without knowing where the output ends.
    ASSERT_EQ(first.size(), all.size() - before);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), all.begin() + static_cast<std::ptrdiff_t>(before)));

    // A new sound has a player and a voice of its own, so its whole output can be compared without
    // a mark.
    zv::RefPtr<zv::Sound> other = SoundOf(audiotest::MakeMelody(false));
    EXPECT_EQ(first, PlayToEnd(other.Get()));
}

TEST_F(FluidSynthPlayerTest, APausedSoundResumesWhereItPaused)
{
    Start(1);
    zv::RefPtr<zv::Sound> reference = SoundOf(audiotest::MakeMelody(false));
    const std::vector<uint8_t> whole = PlayToEnd(reference.Get());

    zv::RefPtr<zv::Sound> sound = SoundOf(audiotest::MakeMelody(false));
    sound->Play();
    mClock.RunPasses(40);
    sound->Pause();
    // The pause gets two passes to take effect before the output size and position are noted; the
    // 20 passes after that must change neither.
    mClock.RunPasses(2);
    const size_t pausedAt = LastVoice()->output.size();
    const uint64_t position = sound->GetPlayedSamples();
    mClock.RunPasses(20);
    EXPECT_EQ(zv::SoundPlayingState::Paused, sound->GetPlayingState());
    EXPECT_EQ(pausedAt, LastVoice()->output.size());
    EXPECT_EQ(position, sound->GetPlayedSamples());
    EXPECT_GT(position, 0u);

    sound->Resume();
    for (int i = 0; i < 400 && sound->GetPlayingState() != zv::SoundPlayingState::Stopped; ++i) {
        mClock.RunPasses(1);
    }
    // Equal to the uninterrupted play byte for byte: no frame was lost, repeated or replaced by
    // silence around the pause.
    EXPECT_EQ(whole, LastVoice()->output);
}

TEST_F(FluidSynthPlayerTest, ALoopingSoundGoesBackToItsLoopPoint)
{
    Start(1);
    zv::RefPtr<zv::Sound> sound = SoundOf(audiotest::MakeMelody(true));
    sound->SetLoopEnabled(true);
    sound->Play();
    uint64_t previous = 0;
    std::vector<uint64_t> loopedTo;
    for (int i = 0; i < 300; ++i) {
        mClock.RunPasses(1);
        const uint64_t position = sound->GetAudioPlayer()->GetPlayedSamples();
        // A position lower than the one a pass earlier can only come from a jump back to the loop
        // point.
        if (position < previous) {
            loopedTo.push_back(position);
        }
        previous = position;
    }
    EXPECT_EQ(zv::SoundPlayingState::Playing, sound->GetPlayingState());
    // Three seconds of a one-second song that loops over its second half.
    ASSERT_GE(loopedTo.size(), 4u);
    for (uint64_t position : loopedTo) {
        EXPECT_GE(position, 768u);  // tick 480 at 480 a quarter note
        // The position is read once a pass and may have moved on since the jump. 200 units are
        // about 0.13 s at the song's 1536 units a second.
        EXPECT_LT(position, 768u + 200u);
    }
    EXPECT_GT(Peak(LastVoice()->output, 2 * FramesPerSecond, 3 * FramesPerSecond), 500);
}

TEST_F(FluidSynthPlayerTest, VolumeAndPitchReachTheVoiceFromTheStart)
{
    Start(1);
    zv::RefPtr<zv::Sound> sound =
        zv::Sound::Create(mManager.Get(), audiotest::StreamOf(audiotest::MakeMelody(false)).Get(),
                          zv::SoundLoadingMode::ASync);
    // Both values are set while the load may still be running, so the sound has to keep them and
    // hand them on once its player exists.
    sound->SetVolume(0.5f);
    sound->SetPitch(1.5f);
    // The load takes real time, which stepping the clock does not give it, hence the sleep in each
    // round.
    for (int i = 0; i < 200 && sound->GetAudioPlayer() == nullptr; ++i) {
        mClock.RunPasses(1);
        zv::Thread::Sleep(1);
    }
    ASSERT_NE(nullptr, sound->GetAudioPlayer());
    sound->Play();
    mClock.RunPasses(2);
    // The voice gets the volume converted to an amplitude, while the pitch arrives unchanged as
    // the frequency ratio.
    EXPECT_NEAR(MidiParameters::GetVolumeAmplitude(0.5f), LastVoice()->volume, 1e-5f);
    EXPECT_FLOAT_EQ(1.5f, LastVoice()->frequencyRatio);

    sound->SetVolume(0.25f);
    mClock.RunPasses(2);
    EXPECT_NEAR(MidiParameters::GetVolumeAmplitude(0.25f), LastVoice()->volume, 1e-5f);
}

TEST_F(FluidSynthPlayerTest, TwoSoundsGetTwoVoices)
{
    Start(3);
    zv::RefPtr<zv::Sound> first = SoundOf(audiotest::MakeMelody(false));
    zv::RefPtr<zv::Sound> second = SoundOf(audiotest::MakeMelody(false, 40));
    first->Play();
    second->Play();
    mClock.RunPasses(20);
    // Voices are logged in the order they were created. The checks hold whichever sound owns which
    // voice.
    ASSERT_EQ(2u, mFactory.log.VoiceCount());
    EXPECT_GT(mFactory.log.Voice(0)->output.size(), 0u);
    EXPECT_GT(mFactory.log.Voice(1)->output.size(), 0u);
}

TEST_F(FluidSynthPlayerTest, ModeZeroRefusesMidiPlayersAndOtherStreamsAreRefused)
{
    Start(0);
    zv::RefPtr<zv::detail::AudioStream> stream =
        mManager->CreateAudioStream(audiotest::StreamOf(audiotest::MakeMelody(false)).Get(), zv::CacheKey(),
                                    zv::SoundLoadingMode::Sync);
    // In mode 0 the stream can still be created; it is the player that is refused.
    EXPECT_THROW(mManager->CreateAudioPlayer(stream.Get(), zv::SoundPlayingMode::Auto, false),
                 zv::InvalidOperationException);

    zv::RefPtr<zv::detail::AudioStream> wave = mManager->CreateAudioStream(
        audiotest::StreamOf(audiotest::WaveBuilder().Format(1, 8000, 8).Data(100).Get()).Get(), zv::CacheKey(),
        zv::SoundLoadingMode::Sync);
    // This player is built by hand because the manager would refuse first in mode 0. Initialize
    // itself then gets to see a stream that is not MIDI.
    zv::RefPtr<zv::detail::FluidSynthAudioPlayer> player = zv::NewObject<zv::detail::FluidSynthAudioPlayer>(
        mFactory.midiDevice.Get(), mFactory.device->GetVoiceEngine(), "/usr/share/sounds/sf2/TimGM6mb.sf2",
        FluidSynthAudioDevice::SampleRate, 0.0f);
    EXPECT_THROW(player->Initialize(wave.Get(), false), zv::ArgumentException);
}

TEST_F(FluidSynthPlayerTest, AFileTheSynthesiserRefusesFailsTheLoad)
{
    // FluidSynth's file player knows no escaped system exclusive (0xF7):
    // it reads nothing and plays nothing, for ever, unless refused.
    audiotest::MidiBuilder builder(480);
    builder.Track().Tempo(0).Program(0, 0, 0).NoteOn(0, 0, 60);
    // The escaped event is the status 0xF7, the length 2 and then two data bytes.
    builder.Event(0, {0xF7, 0x02, 0x43, 0x12}).NoteOff(480, 0, 60).EndOfTrack(0);
    Start(1);
    // Caught by hand rather than with EXPECT_THROW, because the message is checked too.
    try {
        SoundOf(builder.Get());
        ADD_FAILURE() << "loaded";
    } catch (const zv::InvalidFormatException& e) {
        EXPECT_NE(std::string(e.GetMessage()).find("FluidSynth refused the MIDI file"), std::string::npos);
    }
    // An empty song is no refusal.
    audiotest::MidiBuilder empty(480);
    empty.Track().EndOfTrack(0);
    EXPECT_NO_THROW(SoundOf(empty.Get()));
    // A good song still loads after a refused one, so the refusal leaves the device usable.
    EXPECT_NO_THROW(SoundOf(audiotest::MakeMelody(false)));
}

TEST_F(FluidSynthPlayerTest, WithoutASoundFontPlayersAreSilentAndOneLineIsLogged)
{
    // The process id keeps test programs running at the same time from sharing a log file.
    const std::string logPath =
        (std::filesystem::temp_directory_path() / ("zv-midi-log-" + std::to_string(getpid()) + ".txt")).string();
    // The logger must be ready before Start, since the missing sound font is reported while the
    // devices are set up.
    ASSERT_TRUE(zv::Logger::Initialize(logPath.c_str()));
    mFactory.soundFontPaths = {"/nonexistent/General.sf2"};
    Start(1);
    zv::Logger::Initialize(nullptr);
    std::ifstream file(logPath);
    std::stringstream text;
    text << file.rdbuf();
    file.close();
    std::filesystem::remove(logPath);

    const std::string log = text.str();
    const std::string line = "no General MIDI sound font found";
    ASSERT_NE(std::string::npos, log.find(line)) << log;
    // The second search starts one character after the first hit, so it finds nothing unless the
    // line was logged again.
    EXPECT_EQ(std::string::npos, log.find(line, log.find(line) + 1));

    zv::RefPtr<zv::Sound> sound = SoundOf(audiotest::MakeMelody(false));
    EXPECT_NE(nullptr, dynamic_cast<zv::detail::NullAudioPlayer*>(sound->GetAudioPlayer()));
    sound->Play();
    mClock.RunPasses(3);
    // Three passes are 30 ms, far less than the one-second song: the silent player does not wait
    // out the music's length.
    EXPECT_EQ(zv::SoundPlayingState::Stopped, sound->GetPlayingState());
}

}  // namespace
