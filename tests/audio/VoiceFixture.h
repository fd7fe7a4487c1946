#pragma once

#include "FakeVoiceEngine.h"

#include "Audio/AudioManager.h"
#include "Audio/Sound.h"
#include "IO/FileManager.h"

#include <gtest/gtest.h>

namespace audiotest {

// An audio manager on the step clock whose main device is the XAudio2-shaped
// device over the fake engine.
class VoiceFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mFileManager = zv::NewObject<zv::FileManager>(zv::FileManager::ConfigData());
        mManager = zv::NewObject<zv::detail::AudioManager>(&mClock, &mFactory);
        zv::detail::AudioManager::ConfigData data;
        data.fileManager = mFileManager.Get();
        mManager->Initialize(data);
    }

    void TearDown() override
    {
        mClock.SetFreeRunning();
        mManager->Finalize();
        mManager = nullptr;
        mFileManager = nullptr;
    }

    zv::RefPtr<zv::Sound> SoundOf(const Bytes& bytes, zv::SoundPlayingMode mode)
    {
        zv::RefPtr<zv::MemoryStream> stream = StreamOf(bytes);
        return SoundOf(stream.Get(), mode);
    }

    zv::RefPtr<zv::Sound> SoundOf(zv::Stream* stream, zv::SoundPlayingMode mode)
    {
        zv::RefPtr<zv::Sound> sound = zv::Sound::Create(mManager.Get(), stream, zv::SoundLoadingMode::ASync);
        sound->SetPlayingMode(mode);
        // The player is made at the first pass after the load.
        for (int i = 0; i < 200 && sound->GetAudioPlayer() == nullptr; ++i) {
            mClock.RunPasses(1);
            if (sound->GetAudioPlayer() == nullptr) {
                zv::Thread::Sleep(1);
            }
        }
        return sound;
    }

    // Runs passes until the sound reads Stopped, at most the given number.
    int RunUntilStopped(zv::Sound* sound, int maxPasses)
    {
        for (int i = 0; i < maxPasses; ++i) {
            mClock.RunPasses(1);
            if (sound->GetPlayingState() == zv::SoundPlayingState::Stopped) {
                return i + 1;
            }
        }
        return -1;
    }

    zv::detail::GameAudioImpl& GameAudio() { return *mManager->GetGameAudio(); }

    StepClock mClock;
    FakeVoiceDeviceFactory mFactory{mClock};
    zv::RefPtr<zv::FileManager> mFileManager;
    zv::RefPtr<zv::detail::AudioManager> mManager;
};

}  // namespace audiotest
