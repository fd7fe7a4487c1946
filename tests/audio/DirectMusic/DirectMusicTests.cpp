/*
 * Runs the DirectMusic back end through device start, player creation and playback states. The
 * fixture owns COM, a window and the device, and the tests reach the shared DirectMusicManager
 * through GetInstance, which is expected to exist only while a device in a mode other than 0 does.
 * A player gets its segment in Initialize when the manager is ready; otherwise its request waits
 * for a later Update of the device. Tests therefore differ mainly in when the device starts
 * relative to the player.
 */
#include "../MidiBuilder.h"

#include "Audio/AudioStream.h"
#include "Audio/DirectMusic/DirectMusicAudioDevice.h"
#include "Audio/DirectMusic/DirectMusicAudioPlayer.h"
#include "Audio/DirectMusic/DirectMusicManager.h"
#include "Audio/DirectMusic/DirectMusicSegment.h"
#include "Audio/MidiParameters.h"
#include "Base/Exception.h"
#include "Platform/ComApartment.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <dmusici.h>

// DirectMusic under Wine accepts every call and plays nothing, so these
// tests check the states and the order in which the back end reaches them.
namespace {

using zv::detail::DirectMusicAudioDevice;
using zv::detail::DirectMusicAudioPlayer;
using zv::detail::DirectMusicManager;

// Holds what each test needs around a device. No device is started in SetUp, because the tests
// choose the mode and the moment themselves.
class DirectMusicTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mComInitialized = zv::detail::ComApartment::InitializeMultithreaded();
        // DirectSound's cooperative level wants a top-level window of the
        // process.
        mWindow = CreateWindowExW(0, L"STATIC", L"midi", WS_OVERLAPPED, 0, 0, 64, 64, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // the window and the COM flag.
        ASSERT_NE(nullptr, mWindow);
    }

    void TearDown() override
    {
        // The device goes first, while its window and COM are still there. Releasing it must also
        // take the manager down, or the next test would find a stale instance.
        mDevice = nullptr;
        EXPECT_EQ(nullptr, DirectMusicManager::GetInstance());
        if (mWindow != nullptr) {
            DestroyWindow(mWindow);
        }
        if (mComInitialized) {
            zv::detail::ComApartment::Uninitialize();
        }
    }

    // Stores the device before initialising it, so one whose Initialize throws stays in mDevice
    // until the test or TearDown releases it.
    void StartDevice(zv::DirectMusicMode mode, bool withWindow = true)
    {
        mDevice = zv::NewObject<DirectMusicAudioDevice>();
        DirectMusicAudioDevice::ConfigData data;
        data.mode = mode;
        data.windowHandle = withWindow ? mWindow : nullptr;
        mDevice->Initialize(data);
    }

    // Loads the bytes before returning, since a player's Initialize looks at what kind of source
    // the stream holds.
    zv::RefPtr<zv::detail::AudioStream> MidiStream(const audiotest::Bytes& bytes)
    {
        zv::RefPtr<zv::detail::AudioStream> stream =
            zv::NewObject<zv::detail::AudioStream>(nullptr, audiotest::StreamOf(bytes).Get());
        stream->Create(false);
        return stream;
    }

    // Takes the normal route through the device and then narrows the type to reach GetSegment. The
    // local player reference ends on return, so the returned pointer needs one of its own.
    zv::RefPtr<DirectMusicAudioPlayer> MakePlayer(const audiotest::Bytes& bytes)
    {
        zv::RefPtr<zv::detail::AudioStream> stream = MidiStream(bytes);
        zv::RefPtr<zv::detail::AudioPlayer> player =
            mDevice->CreateAudioPlayer(stream.Get(), false, zv::SoundPlayingMode::Midi);
        return zv::RefPtr<DirectMusicAudioPlayer>(static_cast<DirectMusicAudioPlayer*>(player.Get()), true);
    }

    // Set only when SetUp's initialisation has to be balanced by an Uninitialize.
    bool mComInitialized = false;
    HWND mWindow = nullptr;
    zv::RefPtr<DirectMusicAudioDevice> mDevice;
};

TEST_F(DirectMusicTest, ModesOneToThreeStartAndModeOneIsReadyAtOnce)
{
    for (zv::DirectMusicMode mode : {1, 2, 3}) {
        SCOPED_TRACE(mode);
        StartDevice(mode);
        DirectMusicManager* manager = DirectMusicManager::GetInstance();
        ASSERT_NE(nullptr, manager);
        EXPECT_EQ(mode, manager->GetMode());
        // Only mode 1 promises a ready performance straight after Initialize. For the other modes
        // readiness is checked only after the wait, which must also return in mode 1.
        if (mode == 1) {
            EXPECT_TRUE(manager->IsPerformanceReady());
        }
        manager->WaitPerformanceReady();
        EXPECT_EQ(DirectMusicManager::ErrorNone, manager->GetErrorState());
        EXPECT_FLOAT_EQ(0.75f, manager->GetReverbLevel());
        // The manager is a single instance, so it has to be gone before the next mode starts its
        // own.
        mDevice = nullptr;
        EXPECT_EQ(nullptr, DirectMusicManager::GetInstance());
    }
}

// Mode 0 starts a device without a manager. Asking it for a MIDI player is an error, whereas
// asking for an on-memory player just yields null, as this device does not make that kind.
TEST_F(DirectMusicTest, ModeZeroRefusesMidiPlayersAndNoWindowIsAnArgumentError)
{
    StartDevice(0);
    EXPECT_EQ(nullptr, DirectMusicManager::GetInstance());
    zv::RefPtr<zv::detail::AudioStream> stream = MidiStream(audiotest::MakeMelody(false));
    EXPECT_THROW(mDevice->CreateAudioPlayer(stream.Get(), false, zv::SoundPlayingMode::Midi),
                 zv::InvalidOperationException);
    EXPECT_TRUE(mDevice->CreateAudioPlayer(stream.Get(), false, zv::SoundPlayingMode::OnMemory).IsNull());

    EXPECT_THROW(StartDevice(1, false), zv::ArgumentException);
    // The device that failed to initialise is still held here; letting it go must leave no manager
    // behind.
    mDevice = nullptr;
    EXPECT_EQ(nullptr, DirectMusicManager::GetInstance());
}

TEST_F(DirectMusicTest, TwoSoundsGetTwoPerformances)
{
    StartDevice(1);
    zv::RefPtr<DirectMusicAudioPlayer> first = MakePlayer(audiotest::MakeMelody(false));
    zv::RefPtr<DirectMusicAudioPlayer> second = MakePlayer(audiotest::MakeMelody(true));
    ASSERT_NE(nullptr, first->GetSegment());
    ASSERT_NE(nullptr, second->GetSegment());
    EXPECT_TRUE(first->GetSegment()->HasPerformance());
    EXPECT_TRUE(second->GetSegment()->HasPerformance());

    // The ready-made performance went to the first; each later one is new.
    IDirectMusicPerformance8* third = DirectMusicManager::GetInstance()->CreateDirectMusicPerformance();
    ASSERT_NE(nullptr, third);
    // The caller owns a performance obtained this way, and DirectMusic wants CloseDown before the
    // last Release.
    EXPECT_EQ(S_OK, third->CloseDown());
    third->Release();

    first->Play();
    second->Play();
    // Checked only after both have started: with a performance each, starting the second must not
    // stop the first.
    EXPECT_TRUE(first->IsPlaying());
    EXPECT_TRUE(second->IsPlaying());
}

TEST_F(DirectMusicTest, ASoundPlayedBeforeTheThreadFinishedStartsAtTheFirstPassAfter)
{
    // Made before the manager exists, so that it has no segment yet.
    StartDevice(0);
    zv::RefPtr<zv::detail::AudioStream> stream = MidiStream(audiotest::MakeMelody(false));
    zv::RefPtr<DirectMusicAudioPlayer> player = zv::NewObject<DirectMusicAudioPlayer>(mDevice.Get());
    player->Initialize(stream.Get(), false);
    EXPECT_EQ(nullptr, player->GetSegment());
    player->SetVolume(0.5f);
    player->SetPitch(2.0f);

    // The player outlives this change of device. Its volume and pitch were set while it had no
    // segment, so it must keep them itself until one is made.
    mDevice = nullptr;
    StartDevice(2);
    DirectMusicManager* manager = DirectMusicManager::GetInstance();
    player->Play();
    // The outcome of Play depends on timing. If the thread has already finished, the sound starts
    // at once; if not, the request is queued and waiting for readiness alone does not start it.
    // Both paths must meet in the same state below.
    if (!player->IsPlaying()) {
        // Queued: nothing plays until a pass after the ready flag.
        manager->WaitPerformanceReady();
        EXPECT_FALSE(player->IsPlaying());
        mDevice->Update();
    }
    EXPECT_TRUE(player->IsPlaying());
    ASSERT_NE(nullptr, player->GetSegment());
    // The settings made before the segment existed show up here. Pitch 2.0 gives 44100, twice a
    // base of 22050.
    EXPECT_EQ(-1125, player->GetSegment()->GetMasterVolumeLevel());
    EXPECT_EQ(44100u, player->GetSegment()->GetFrequency());

    // A request answered is not answered again.
    mDevice->Update();
    EXPECT_TRUE(player->IsPlaying());
    player = nullptr;
}

// Here the settings come before Initialize, which makes the segment at once in mode 1 and must
// apply them: pitch 0.5 gives 22050 / 2 = 11025. The volume scale is not linear, with 1.0 giving
// 100, 0.5 giving -1125 and 0.25 giving -2604.
TEST_F(DirectMusicTest, ASegmentMadeAtInitialiseTakesThePlayersSettings)
{
    StartDevice(1);
    zv::RefPtr<zv::detail::AudioStream> stream = MidiStream(audiotest::MakeMelody(true));
    zv::RefPtr<DirectMusicAudioPlayer> player = zv::NewObject<DirectMusicAudioPlayer>(mDevice.Get());
    player->SetVolume(0.25f);
    player->SetPitch(0.5f);
    player->Initialize(stream.Get(), false);
    ASSERT_NE(nullptr, player->GetSegment());
    EXPECT_EQ(-2604, player->GetSegment()->GetMasterVolumeLevel());
    EXPECT_EQ(11025u, player->GetSegment()->GetFrequency());
    // With a segment in place, a new volume reaches it directly.
    player->SetVolume(1.0f);
    EXPECT_EQ(100, player->GetSegment()->GetMasterVolumeLevel());
}

// Polling stays true while paused, because the sound is still in use, and turns false only after
// Stop. A stopped player can be started again, this time without looping.
TEST_F(DirectMusicTest, PauseResumeAndStopFollowThePlayerStates)
{
    StartDevice(1);
    zv::RefPtr<DirectMusicAudioPlayer> player = MakePlayer(audiotest::MakeMelody(true));
    player->SetLoopEnabled(true);
    player->Pause(true);
    EXPECT_FALSE(player->IsPaused());  // only while playing

    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_TRUE(player->Polling());
    player->Pause(true);
    EXPECT_TRUE(player->IsPaused());
    EXPECT_TRUE(player->Polling());
    player->Pause(false);
    EXPECT_FALSE(player->IsPaused());
    EXPECT_TRUE(player->IsPlaying());
    player->Stop();
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_FALSE(player->Polling());

    player->SetLoopEnabled(false);
    player->Play();
    EXPECT_TRUE(player->IsPlaying());
    player->Stop();
}

TEST_F(DirectMusicTest, ANonMidiStreamIsRefused)
{
    StartDevice(1);
    zv::RefPtr<zv::detail::AudioStream> wave = zv::NewObject<zv::detail::AudioStream>(
        nullptr, audiotest::StreamOf(audiotest::WaveBuilder().Format(1, 8000, 8).Data(100).Get()).Get());
    // The wave itself loads without trouble, so the exception below can only come from the
    // player's own check in Initialize.
    wave->Create(false);
    zv::RefPtr<DirectMusicAudioPlayer> player = zv::NewObject<DirectMusicAudioPlayer>(mDevice.Get());
    EXPECT_THROW(player->Initialize(wave.Get(), false), zv::ArgumentException);
}

}  // namespace
