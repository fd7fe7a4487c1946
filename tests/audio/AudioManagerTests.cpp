/*
 * Drives an AudioManager through its public calls under a stepped clock and a recording device,
 * and checks what reaches the player and what each sound reports back. A test makes sounds, gives
 * them commands, then lets the manager's polling thread run a counted number of passes. Commands
 * reach the player in those passes, so sample counts and fade values come out exact without
 * waiting on real time. The fixture owns the clock, the factory with its call log, the file
 * manager and the audio manager, and sets the clock free before finalizing. A derived fixture
 * withholds the device to exercise the silent one.
 */
#include "AudioTestSupport.h"
#include "DecoderTestSupport.h"
#include "Mp3Fixtures.h"

#include "Audio/AudioDecoder.h"
#include "Audio/AudioManager.h"
#include "Audio/AudioStream.h"
#include "Audio/NullAudioDevice.h"
#include "Audio/Sound.h"
#include "Audio/SoundListener.h"
#include "IO/ASyncIOObject.h"
#include "IO/FileManager.h"
#include "Threading/ConditionFlag.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

using namespace zv;
using namespace zv::detail;
using namespace audiotest;

namespace {

// Holds the I/O thread until released, so that a sound stays loading.
class BlockingTask : public ASyncIOObject
{
public:
    // Must be set before anything waits for the I/O queue to empty: until then OnASyncIOProc does
    // not return, and loads requested after the task stay pending.
    ConditionFlag release;

protected:
    void OnASyncIOProc() override { release.Wait(); }
};

class AudioManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFileManager = NewObject<FileManager>(FileManager::ConfigData());
        Start();
    }

    void Start()
    {
        mManager = NewObject<AudioManager>(&mClock, &mFactory);
        AudioManager::ConfigData data;
        data.fileManager = mFileManager.Get();
        data.soundCacheCapacity = 4;
        mManager->Initialize(data);
    }

    void TearDown() override
    {
        // Between passes the polling thread sits in StepClock::Sleep, which returns when a pass is
        // granted or the clock runs free. Without this call the thread could not leave Sleep to
        // end.
        mClock.SetFreeRunning();
        // Still null if SetUp threw before Start made the manager, since gtest runs TearDown in
        // that case too.
        if (mManager) {
            mManager->Finalize();
        }
        mManager = nullptr;
        mFileManager = nullptr;
        // The files go last, after both managers have been released.
        for (const std::string& path : mFiles) {
            std::remove(path.c_str());
        }
    }

    // The running index keeps names apart within one test: the first file named shared.wav becomes
    // zv-audio-0shared.wav. Listing the path in mFiles is what makes TearDown delete it.
    std::string WriteFile(const char* name, const Bytes& bytes)
    {
        const std::string path = (std::filesystem::temp_directory_path() /
                                  (std::string("zv-audio-") + std::to_string(mFiles.size()) + name))
                                     .string();
        FILE* file = std::fopen(path.c_str(), "wb");
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        mFiles.push_back(path);
        return path;
    }

    // In Sync mode the sound has its player by the time Create returns, so a test may call
    // PlayerOf or read the logged modes without running a pass. An ASync sound gets its player in
    // a pass after its load has finished.
    RefPtr<Sound> SyncSound(const Bytes& bytes = SimpleWave())
    {
        RefPtr<MemoryStream> stream = StreamOf(bytes);
        return Sound::Create(mManager.Get(), stream.Get(), SoundLoadingMode::Sync);
    }

    // The cast holds because RecordingDevice makes nothing but RecordingPlayers; it must not be
    // used under NullDeviceTest. The result is null while the sound has no player.
    RecordingPlayer* PlayerOf(Sound* sound) { return static_cast<RecordingPlayer*>(sound->GetAudioPlayer()); }

    // The manager is given the addresses of the clock and the factory, so both are declared before
    // it: members are destroyed in reverse order, and the manager goes first.
    StepClock mClock;
    RecordingFactory mFactory;
    RefPtr<FileManager> mFileManager;
    RefPtr<AudioManager> mManager;
    std::vector<std::string> mFiles;
};

// Each step gets a pass of its own, so its call is recorded before the next command is given. A
// null step changes the volume instead of the state and must leave the call list empty.
TEST_F(AudioManagerTest, CommitRecordsCallThePlayer)
{
    struct Case
    {
        const char* name;
        std::vector<void (Sound::*)()> steps;  // one pass after each
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"Play", {&Sound::Play}, {"Play"}},
        {"Pause then Play", {&Sound::Play, &Sound::Pause, &Sound::Play}, {"Play", "Pause(true)", "Pause(false)"}},
        {"Stop then Play", {&Sound::Play, &Sound::Stop, &Sound::Play}, {"Play", "Stop", "Play"}},
        {"no state change", {nullptr}, {}},
    };
    for (const Case& c : cases) {
        RefPtr<Sound> sound = SyncSound();
        // Drops the Stop that the previous case logged while cleaning up.
        mFactory.log.ClearCalls();
        for (auto step : c.steps) {
            if (step != nullptr) {
                (sound.Get()->*step)();
            } else {
                sound->SetVolume(0.5f);
            }
            mClock.RunPasses(1);
        }
        EXPECT_EQ(mFactory.log.Calls(), c.expected) << c.name;
        sound->Stop();
        mClock.RunPasses(1);
    }
}

// The recording player adds 100 samples for each pass it plays. Three passes give 300, the three
// paused ones add nothing, and one pass after resuming gives 400. The second Resume finds the
// pause already lifted and must not alter that.
TEST_F(AudioManagerTest, PauseAndResumeContinueWherePaused)
{
    RefPtr<Sound> sound = SyncSound();
    sound->Play();
    mClock.RunPasses(3);
    sound->Pause();
    mClock.RunPasses(3);
    EXPECT_EQ(sound->GetPlayingState(), SoundPlayingState::Paused);
    const uint64_t paused = sound->GetPlayedSamples();
    sound->Resume();
    sound->Resume();
    mClock.RunPasses(1);
    EXPECT_EQ(sound->GetPlayingState(), SoundPlayingState::Playing);
    EXPECT_EQ(sound->GetPlayedSamples(), paused + 100);
    // Resume on a sound that is not paused changes nothing.
    sound->Stop();
    mClock.RunPasses(1);
    sound->Resume();
    EXPECT_EQ(sound->GetPlayingState(), SoundPlayingState::Stopped);
}

// A sound answers GetPlayedSamples with the count the polling thread last stored. The recording
// player notes the thread of each query it receives, so a query passed straight through from this
// test's thread would show in the list.
TEST_F(AudioManagerTest, PlayedSamplesArePublishedByThePollingThread)
{
    RefPtr<Sound> sound = SyncSound();
    sound->Play();
    mClock.RunPasses(2);
    EXPECT_EQ(sound->GetPlayedSamples(), 200u);
    EXPECT_EQ(sound->GetPlayedSamples(), 200u);
    // Taken after the last call on the sound, because the player locks this same non-recursive
    // mutex. Being declared after the sound, the lock is also released before the sound goes,
    // whose player locks the mutex in its destructor.
    std::lock_guard<std::mutex> lock(mFactory.log.mutex);
    ASSERT_FALSE(mFactory.log.playedSampleThreads.empty());
    for (uint32_t thread : mFactory.log.playedSampleThreads) {
        EXPECT_NE(thread, Thread::GetCurrentThreadId());
    }
}

TEST_F(AudioManagerTest, ASoundThatEndsReadsStopped)
{
    // Set before the sound is made, since the device copies the value into each new player. Two
    // passes reach 200 of 300 and the sound still plays; the third reaches the end.
    mFactory.device->endSamples = 300;
    RefPtr<Sound> sound = SyncSound();
    sound->Play();
    mClock.RunPasses(2);
    EXPECT_EQ(sound->GetPlayingState(), SoundPlayingState::Playing);
    mClock.RunPasses(1);
    EXPECT_EQ(sound->GetPlayingState(), SoundPlayingState::Stopped);
}

// One input drives both setters. Volume is held between 0 and 1 and pitch between 0.5 and 2, so
// 3.0 becomes 1.0 and 2.0, while 0.2 stands as a volume but is raised to 0.5 as a pitch. NaN has
// to land on each lower bound, although ordered comparisons with it are false.
TEST_F(AudioManagerTest, ValuesAreClamped)
{
    RefPtr<Sound> sound = SyncSound();
    struct Case
    {
        float value;
        float volume;
        float pitch;
    };
    const Case cases[] = {{1.5f, 1.0f, 1.5f}, {0.2f, 0.2f, 0.5f}, {-1.0f, 0.0f, 0.5f}, {3.0f, 1.0f, 2.0f},
                          {std::nanf(""), 0.0f, 0.5f}};
    for (const Case& c : cases) {
        sound->SetVolume(c.value);
        sound->SetPitch(c.value);
        EXPECT_EQ(sound->GetVolume(), c.volume) << c.value;
        EXPECT_EQ(sound->GetPitch(), c.pitch) << c.value;
    }
    // A mode outside the enumeration falls back to Auto.
    sound->SetPlayingMode(static_cast<SoundPlayingMode>(9));
    EXPECT_EQ(sound->GetPlayingMode(), SoundPlayingMode::Auto);
    mClock.RunPasses(1);
    // The pitch left by the last case, NaN, after the pass has handed it to the player.
    EXPECT_EQ(PlayerOf(sound.Get())->GetPitch(), 0.5f);
}

TEST_F(AudioManagerTest, FadesFollowTheInjectedClock)
{
    struct Case
    {
        SoundFadeBehavior behavior;
        SoundPlayingState endState;
        float endVolume;
    };
    // The resetting behavior returns to 1.0, the volume before the fade; the others stay at the
    // target. An unknown behavior such as 17 acts like Continue and leaves the sound playing.
    const Case cases[] = {
        {SoundFadeBehavior::Continue, SoundPlayingState::Playing, 0.0f},
        {SoundFadeBehavior::StopPlaying, SoundPlayingState::Stopped, 0.0f},
        {SoundFadeBehavior::StopPlayingAndResetVolume, SoundPlayingState::Stopped, 1.0f},
        {SoundFadeBehavior::PausePlaying, SoundPlayingState::Paused, 0.0f},
        {SoundFadeBehavior::PausePlayingKeepVolume, SoundPlayingState::Paused, 0.0f},
        {static_cast<SoundFadeBehavior>(17), SoundPlayingState::Playing, 0.0f},
    };
    for (const Case& c : cases) {
        RefPtr<Sound> sound = SyncSound();
        sound->Play();
        mClock.RunPasses(1);
        sound->FadeVolume(0.0f, 2.0, c.behavior);
        // Half of the fade: from 1.0 to 0.0 the volume stands at 0.5 after 100 passes, on the
        // sound and on its player alike. The end therefore falls at 200 passes, and the 101 that
        // follow go one beyond it.
        mClock.RunPasses(100);
        EXPECT_NEAR(sound->GetVolume(), 0.5f, 0.01f) << static_cast<int>(c.behavior);
        EXPECT_NEAR(PlayerOf(sound.Get())->GetVolume(), 0.5f, 0.01f);
        mClock.RunPasses(101);
        EXPECT_EQ(sound->GetPlayingState(), c.endState) << static_cast<int>(c.behavior);
        EXPECT_EQ(sound->GetVolume(), c.endVolume) << static_cast<int>(c.behavior);
    }
}

// Zero, negative and NaN durations count as already over. Play and the fade are both pending when
// the single pass runs, and that pass must leave the target volume set and the sound stopped.
TEST_F(AudioManagerTest, AFadeWithoutTimeEndsAtTheNextPass)
{
    for (double time : {0.0, -1.0, static_cast<double>(std::nanf(""))}) {
        RefPtr<Sound> sound = SyncSound();
        sound->Play();
        sound->FadeVolume(0.25f, time, SoundFadeBehavior::StopPlaying);
        mClock.RunPasses(1);
        EXPECT_EQ(sound->GetVolume(), 0.25f) << time;
        EXPECT_EQ(sound->GetPlayingState(), SoundPlayingState::Stopped) << time;
    }
}

TEST_F(AudioManagerTest, SettingsBeforeTheLoadAreAppliedTogether)
{
    // Requested ahead of the sound, so that the sound's load waits behind it and the settings
    // below are made while there is no player to take them.
    RefPtr<BlockingTask> blocker = NewObject<BlockingTask>();
    mFileManager->RequestASyncTask(blocker.Get());
    // Stereo 16-bit takes 4 bytes a sample, so these 176400 bytes are 44100 samples. That is above
    // the 100000 bytes kept in memory, hence the Streaming mode expected at the end.
    RefPtr<MemoryStream> stream = StreamOf(SimpleWave(44100 * 4));
    RefPtr<Sound> sound = Sound::Create(mManager.Get(), stream.Get(), SoundLoadingMode::ASync);
    sound->SetVolume(0.3f);
    sound->SetPitch(1.5f);
    sound->SetLoopEnabled(true);
    sound->Play();
    mClock.RunPasses(2);
    EXPECT_EQ(sound->GetAudioPlayer(), nullptr);
    EXPECT_EQ(sound->GetTotalSamples(), 0u);
    EXPECT_EQ(sound->GetSamplingRate(), 0u);

    // Release comes before the wait, which would otherwise never return.
    blocker->release.SetTrue();
    mFileManager->WaitForAllASyncTask();
    mClock.RunPasses(1);
    RecordingPlayer* player = PlayerOf(sound.Get());
    ASSERT_NE(player, nullptr);
    // A lone Play shows that the passes during loading sent nothing to a player. Volume, pitch and
    // looping are read from the player itself, because it logs no calls for them.
    EXPECT_EQ(mFactory.log.Calls(), std::vector<std::string>{"Play"});
    EXPECT_EQ(player->GetVolume(), 0.3f);
    EXPECT_EQ(player->GetPitch(), 1.5f);
    EXPECT_TRUE(player->IsLoopEnabled());
    EXPECT_EQ(sound->GetSamplingRate(), 44100u);
    EXPECT_EQ(sound->GetTotalSamples(), 44100u);
    EXPECT_EQ(mFactory.log.modes.back(), SoundPlayingMode::Streaming);
}

// At 8-bit mono one byte is one sample. The limit is inclusive: 100000 decoded bytes are still
// held in memory, and one more switches to streaming.
TEST_F(AudioManagerTest, PlayerKindFollowsTheDecodedSize)
{
    struct Case
    {
        uint32_t size;
        SoundPlayingMode expected;
    };
    for (const Case& c : {Case{100000, SoundPlayingMode::OnMemory}, Case{100001, SoundPlayingMode::Streaming}}) {
        RefPtr<Sound> sound = SyncSound(WaveBuilder().Format(1, 8000, 8).Data(c.size).Get());
        EXPECT_EQ(mFactory.log.modes.back(), c.expected) << c.size;
    }
}

TEST_F(AudioManagerTest, SoundsOfOnePathShareOneCachedLoad)
{
    const std::string path = WriteFile("shared.wav", SimpleWave());
    RefPtr<Sound> first = Sound::Create(mManager.Get(), path.c_str());
    RefPtr<Sound> second = Sound::Create(mManager.Get(), path.c_str());
    EXPECT_EQ(first->GetAudioStream(), second->GetAudioStream());
    // A plain pointer, so that the test itself does not keep the stream alive once both sounds are
    // gone.
    AudioStream* stream = first->GetAudioStream();
    mFileManager->WaitForAllASyncTask();
    mClock.RunPasses(1);
    EXPECT_TRUE(stream->CheckCreated());

    first = nullptr;
    second = nullptr;
    // The pass gives the manager the chance to drop the two released sounds. Their stream then
    // stays in the cache as unused, within the capacity of 4 set in Start.
    mClock.RunPasses(1);
    EXPECT_EQ(mManager->GetCacheManager()->GetUnusedCount(), 1);

    // Taking the stream back moves it out of the unused count with its load intact: the state
    // reads Completed although nothing has waited for I/O again.
    RefPtr<Sound> third = Sound::Create(mManager.Get(), path.c_str());
    EXPECT_EQ(third->GetAudioStream(), stream);
    EXPECT_EQ(stream->GetASyncIOState(), ASyncIOState::Completed);
    EXPECT_EQ(mManager->GetCacheManager()->GetUnusedCount(), 0);

    // Memory sounds are never shared, even with equal contents.
    RefPtr<Sound> a = SyncSound();
    RefPtr<Sound> b = SyncSound();
    EXPECT_NE(a->GetAudioStream(), b->GetAudioStream());
}

// Letting go of the test's reference is enough, even in the middle of playing and without a Stop:
// the next pass destroys the player.
TEST_F(AudioManagerTest, AReleasedPlayingSoundGoesWithinAPass)
{
    RefPtr<Sound> sound = SyncSound();
    sound->Play();
    mClock.RunPasses(1);
    EXPECT_EQ(mFactory.log.destroyed, 0);
    sound = nullptr;
    mClock.RunPasses(1);
    std::lock_guard<std::mutex> lock(mFactory.log.mutex);
    EXPECT_EQ(mFactory.log.destroyed, 1);
}

// A burst of sounds made and let go before a pass: each would otherwise
// cost a voice made and destroyed again, and the passes fall behind.
TEST_F(AudioManagerTest, SoundsLetGoBeforeTheirFirstPassGetNoPlayer)
{
    std::vector<RefPtr<Sound>> sounds;
    for (int i = 0; i < 21; ++i) {
        RefPtr<MemoryStream> stream = StreamOf(SimpleWave());
        sounds.push_back(Sound::Create(mManager.Get(), stream.Get(), SoundLoadingMode::ASync));
        sounds.back()->Play();
    }
    // The loads finish before the sounds are let go. The 20 dropped ones are thus ready for a
    // player and are skipped for being released, not for still loading.
    mFileManager->WaitForAllASyncTask();
    sounds.resize(1);
    mClock.RunPasses(1);
    // Declared after the vector, so the mutex is free again before the remaining sound is
    // destroyed and its player's destructor locks it.
    std::lock_guard<std::mutex> lock(mFactory.log.mutex);
    EXPECT_EQ(mFactory.log.created, 1);
    EXPECT_EQ(mFactory.log.destroyed, 0);
}

TEST_F(AudioManagerTest, FailingSoundsDoNotStopTheOthers)
{
    // A load that fails on the I/O thread, a player the device refuses and
    // one the manager refuses, beside a healthy sound.
    RefPtr<Sound> healthy = SyncSound();
    RefPtr<MemoryStream> unknown = StreamOf({'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
    RefPtr<Sound> failedLoad = Sound::Create(mManager.Get(), unknown.Get(), SoundLoadingMode::ASync);
    // The data chunk stands before the format chunk, which the decoder rejects as an invalid
    // format.
    RefPtr<MemoryStream> badWave = StreamOf(WaveBuilder().Data(40).Format(1, 8000, 8).Get());
    RefPtr<Sound> badHeader = Sound::Create(mManager.Get(), badWave.Get(), SoundLoadingMode::ASync);
    RefPtr<MemoryStream> midiStream = StreamOf({'M', 'T', 'h', 'd', 0, 0, 0, 6});
    RefPtr<Sound> midi = Sound::Create(mManager.Get(), midiStream.Get(), SoundLoadingMode::ASync);
    {
        std::lock_guard<std::mutex> lock(mFactory.log.mutex);
        // The healthy sound already has its player. The three sounds after it fail in loading and
        // the last is turned down by the manager, so the single refusal falls to the sound made
        // next.
        mFactory.device->refuseNext = 1;
    }
    RefPtr<MemoryStream> refusedStream = StreamOf(SimpleWave());
    RefPtr<Sound> refused = Sound::Create(mManager.Get(), refusedStream.Get(), SoundLoadingMode::ASync);
    RefPtr<MemoryStream> midiModeStream = StreamOf(SimpleWave());
    RefPtr<Sound> explicitMidi = Sound::Create(mManager.Get(), midiModeStream.Get(), SoundLoadingMode::ASync);
    // Set before the first pass, in which the manager chooses the kind of player.
    explicitMidi->SetPlayingMode(SoundPlayingMode::Midi);
    mFileManager->WaitForAllASyncTask();

    failedLoad->Play();
    refused->Play();
    healthy->Play();
    mClock.RunPasses(3);

    // Three passes of 100 samples each: the failures alongside cost the healthy sound none of
    // them.
    EXPECT_EQ(healthy->GetPlayedSamples(), 300u);
    // An error met while loading or while making the player is kept with the sound and thrown to
    // whoever asks for its totals, so the polling thread goes on.
    EXPECT_THROW(failedLoad->GetTotalSamples(), InvalidFormatException);
    EXPECT_THROW(failedLoad->GetSamplingRate(), InvalidFormatException);
    EXPECT_THROW(badHeader->GetTotalSamples(), InvalidFormatException);
    // A MIDI header cut after its length.
    EXPECT_THROW(midi->GetTotalSamples(), EndOfStreamException);
    EXPECT_THROW(refused->GetTotalSamples(), InvalidOperationException);
    EXPECT_EQ(failedLoad->GetAudioPlayer(), nullptr);
    EXPECT_EQ(refused->GetAudioPlayer(), nullptr);
    EXPECT_THROW(explicitMidi->GetTotalSamples(), InvalidOperationException);
    EXPECT_EQ(explicitMidi->GetAudioPlayer(), nullptr);
    EXPECT_EQ(failedLoad->GetPlayingState(), SoundPlayingState::Stopped);
    EXPECT_EQ(refused->GetPlayingState(), SoundPlayingState::Stopped);
    EXPECT_GE(mFactory.device->updates.load(), 3);

    // Sync creation throws to the caller and lists nothing.
    RefPtr<MemoryStream> again = StreamOf({'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'});
    EXPECT_THROW(Sound::Create(mManager.Get(), again.Get(), SoundLoadingMode::Sync), InvalidFormatException);
    // The one reference is the test's own, so the failed creation has let go of the stream.
    EXPECT_EQ(again->GetReferenceCount(), 1);
}

TEST_F(AudioManagerTest, BadArgumentsAreRefused)
{
    // The casts pick the overload, since a bare nullptr would fit both the path and the stream
    // version.
    EXPECT_THROW(Sound::Create(mManager.Get(), static_cast<const char*>(nullptr)), ArgumentException);
    EXPECT_THROW(Sound::Create(mManager.Get(), static_cast<Stream*>(nullptr), SoundLoadingMode::Sync),
                 ArgumentException);
    EXPECT_THROW(Sound::Create(nullptr, StreamOf(SimpleWave()).Get(), SoundLoadingMode::Sync), ArgumentException);
    EXPECT_THROW(Sound::Create(mManager.Get(), "no-such-sound-file.wav"), FileNotFoundException);
    EXPECT_THROW(mManager->CreateAudioPlayer(nullptr, SoundPlayingMode::Auto, false), ArgumentException);
}

TEST_F(AudioManagerTest, TheGlobalManagerServesTheStaticCreatorsAndTheListener)
{
    ASSERT_EQ(AudioManager::GetInstance(nullptr), mManager.Get());
    EXPECT_EQ(SoundListener::GetDirection().Z, 1.0f);
    EXPECT_EQ(SoundListener::GetUpDirection().Y, 1.0f);
    SoundListener::SetPosition(1.0f, 2.0f, 3.0f);
    EXPECT_EQ(SoundListener::GetPosition().Y, 2.0f);
    RefPtr<Sound> sound = Sound::Create(StreamOf(SimpleWave()).Get(), SoundLoadingMode::Sync);
    EXPECT_NE(sound->GetAudioPlayer(), nullptr);

    // Needed before Finalize for the same reason as in TearDown, which will finalize this manager
    // a second time.
    mClock.SetFreeRunning();
    mManager->Finalize();
    EXPECT_EQ(AudioManager::GetInstance(nullptr), nullptr);
    EXPECT_THROW(SoundListener::SetPosition(Vector3()), InvalidOperationException);
    EXPECT_THROW(SoundListener::GetVelocity(), InvalidOperationException);
    EXPECT_THROW(Sound::Create(StreamOf(SimpleWave()).Get(), SoundLoadingMode::Sync), InvalidOperationException);
    EXPECT_THROW(Sound::Create(PathName("a.wav")), InvalidOperationException);
}

class NullDeviceTest : public AudioManagerTest
{
protected:
    void SetUp() override
    {
        // Has to precede the base SetUp, because initializing the manager is what asks the factory
        // for a device.
        mFactory.withDevice = false;
        AudioManagerTest::SetUp();
    }
};

// With no output a sound reads Playing until the next pass and then Stopped, with no samples
// played. The total still comes from the header: 400000 bytes at 4 a sample are 100000. The
// emitter position is not kept, and no decoded buffer is filled.
TEST_F(NullDeviceTest, SoundsPlayToStoppedWithoutOutput)
{
    ASSERT_NE(dynamic_cast<NullAudioDevice*>(mManager->GetAudioDevice()), nullptr);
    RefPtr<Sound> sound = SyncSound(WaveBuilder().Format(2, 44100, 16).Data(400000).Get());
    sound->SetEmitterPosition(Vector3(1.0f, 2.0f, 3.0f));
    sound->Play();
    EXPECT_EQ(sound->GetPlayingState(), SoundPlayingState::Playing);
    mClock.RunPasses(1);
    EXPECT_EQ(sound->GetPlayingState(), SoundPlayingState::Stopped);
    EXPECT_EQ(sound->GetPlayedSamples(), 0u);
    EXPECT_EQ(sound->GetTotalSamples(), 100000u);
    EXPECT_EQ(sound->GetAudioPlayer()->GetPosition().X, 0.0f);
    EXPECT_EQ(sound->GetAudioStream()->GetDecoder()->GetOnmemoryPCMBuffer(), nullptr);
}

TEST_F(NullDeviceTest, OggAndMp3SoundsReportTheirFormat)
{
    audiotest::OggTone tone;
    tone.channels = 2;
    tone.rate = 32000;
    tone.samples = 7000;
    struct Case
    {
        const char* name;
        Bytes bytes;
        uint32_t rate;
        uint32_t minSamples;
        uint32_t maxSamples;
    };
    // The Ogg length is exact. The MP3 one may exceed its 11025 source samples by up to five
    // frames of 576, which allows 13905 at most.
    const Case cases[] = {
        {"Ogg", audiotest::EncodeOgg(tone), 32000, 7000, 7000},
        // The encoder's delay and padding add whole frames.
        {"MP3", audiotest::Mp3Fixture_tone_22k_mono(), 22050, 11025, 11025 + 3 * 576 + 2 * 576},
    };
    for (const Case& c : cases) {
        RefPtr<Sound> sound = SyncSound(c.bytes);
        EXPECT_EQ(sound->GetSamplingRate(), c.rate) << c.name;
        EXPECT_GE(sound->GetTotalSamples(), c.minSamples) << c.name;
        EXPECT_LE(sound->GetTotalSamples(), c.maxSamples) << c.name;
        sound->Play();
        mClock.RunPasses(1);
        EXPECT_EQ(sound->GetPlayingState(), SoundPlayingState::Stopped) << c.name;
    }
}

}  // namespace
