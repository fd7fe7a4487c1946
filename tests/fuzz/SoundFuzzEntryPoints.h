#pragma once

#include "AudioTestSupport.h"

#include "Audio/AudioManager.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioStream.h"
#include "Audio/Sound.h"
#include "Audio/SoundPlayingMode.h"
#include "Base/CacheKey.h"
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/FileManager.h"
#include "IO/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The entry point of sound bytes above the decoders, shared by the
// libFuzzer target and the replay test of the audio program: an audio
// manager without an output device (the silent device takes over, MIDI has
// none) runs its polling passes on a stepped clock. The bytes become a
// sound as a caller's memory does (format choice, header, player choice),
// which is played, changed and stopped; then two sounds of one cache key,
// which share one source; then a player of every playing mode over that
// source. Engine exceptions are the answers to bad bytes; anything else
// escapes and counts as a finding.
namespace zv::fuzz {

inline void CheckSound(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

class SoundFuzzEnvironment
{
public:
    SoundFuzzEnvironment()
    {
        mFactory.withDevice = false;
        mFiles = NewObject<FileManager>(FileManager::ConfigData());
        mManager = NewObject<detail::AudioManager>(&mClock, &mFactory);
        detail::AudioManager::ConfigData config;
        config.fileManager = mFiles.Get();
        config.soundCacheCapacity = 2;
        mManager->Initialize(config);
    }
    ~SoundFuzzEnvironment()
    {
        mClock.SetFreeRunning();
        mManager->Finalize();
    }
    SoundFuzzEnvironment(const SoundFuzzEnvironment&) = delete;
    SoundFuzzEnvironment& operator=(const SoundFuzzEnvironment&) = delete;

    detail::AudioManager* GetManager() const { return mManager.Get(); }
    void RunPasses(int count) { mClock.RunPasses(count); }
    // A cache key of its own for each input.
    std::string NextKey() { return "fuzz-sound-" + std::to_string(++mKeys); }

private:
    audiotest::StepClock mClock;
    audiotest::RecordingFactory mFactory;
    RefPtr<FileManager> mFiles;
    RefPtr<detail::AudioManager> mManager;
    uint64_t mKeys = 0;
};

inline void CheckPlayingState(const Sound& sound)
{
    const SoundPlayingState state = sound.GetPlayingState();
    CheckSound(state == SoundPlayingState::Stopped || state == SoundPlayingState::Playing ||
               state == SoundPlayingState::Paused);
}

inline void PlayAndChange(SoundFuzzEnvironment& environment, Sound& sound)
{
    sound.SetVolume(0.5f);
    sound.SetPitch(1.5f);
    sound.SetLoopEnabled(true);
    sound.SetLoopRange(3, 1000);
    sound.Play();
    environment.RunPasses(1);
    CheckPlayingState(sound);
    sound.Pause();
    sound.FadeVolume(0.0f, 0.01, SoundFadeBehavior::StopPlaying);
    environment.RunPasses(2);
    CheckPlayingState(sound);
    CheckSound(sound.GetPlayedSamples() <= sound.GetTotalSamples() || sound.GetTotalSamples() == 0);
    sound.Stop();
    environment.RunPasses(1);
}

inline void FuzzSoundBytes(SoundFuzzEnvironment& environment, const uint8_t* data, size_t size)
{
    detail::AudioManager* manager = environment.GetManager();
    {
        RefPtr<MemoryStream> stream = MemoryStream::Create(data, size, true);
        RefPtr<Sound> sound;
        try {
            sound = Sound::Create(manager, stream.Get(), SoundLoadingMode::Sync);
        } catch (const Exception&) {
        }
        if (sound != nullptr) {
            PlayAndChange(environment, *sound);
        }
    }

    const std::string keyText = environment.NextKey();
    const CacheKey key(keyText.c_str());
    RefPtr<Sound> first;
    RefPtr<Sound> second;
    try {
        RefPtr<MemoryStream> stream = MemoryStream::Create(data, size, true);
        first = manager->CreateSound(stream.Get(), key, SoundLoadingMode::Sync);
        RefPtr<MemoryStream> again = MemoryStream::Create(data, size, true);
        second = manager->CreateSound(again.Get(), key, SoundLoadingMode::Sync);
    } catch (const Exception&) {
    }
    if (first == nullptr || second == nullptr) {
        // Nothing that failed to load stays behind in the manager's sounds.
        environment.RunPasses(1);
        return;
    }
    CheckSound(first->GetAudioStream() == second->GetAudioStream());
    detail::AudioStream* source = first->GetAudioStream();
    for (int mode = 0; mode <= 3; ++mode) {
        for (bool enable3D : {false, true}) {
            try {
                RefPtr<detail::AudioPlayer> player =
                    manager->CreateAudioPlayer(source, static_cast<SoundPlayingMode>(mode), enable3D);
                CheckSound(player != nullptr);
            } catch (const InvalidOperationException&) {
            } catch (const InvalidFormatException&) {
            } catch (const NotImplementedException&) {
            }
        }
    }
    PlayAndChange(environment, *second);
    first = nullptr;
    second = nullptr;
    environment.RunPasses(1);
}

}  // namespace zv::fuzz
