#pragma once

#include "Audio/AudioPlayerState.h"
#include "Audio/SoundFadeBehavior.h"
#include "Audio/SoundLoadingMode.h"
#include "Audio/SoundPlayingMode.h"
#include "Audio/SoundPlayingState.h"
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/PathName.h"
#include "IO/Stream.h"
#include "Math/Vector3.h"
#include "Reflection/ReflectionObject.h"
#include "Reflection/TypeInfo.h"
#include "Threading/Mutex.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace zv {

namespace detail {
class AudioManager;
class AudioPlayer;
class AudioStream;
}

// One sound a caller plays. Its setters only record pending changes under
// the sound's lock; the audio manager's polling thread makes the player
// once the data are loaded and hands the changes to it every pass, so a
// caller never waits for the device.
class Sound : public tr::ReflectionObject
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    // With the process-wide audio manager; zv::InvalidOperationException
    // when there is none.
    static RefPtr<Sound> Create(const PathName& filePath);
    static RefPtr<Sound> Create(Stream* stream, SoundLoadingMode mode);
    // Opens the file deferred and loads it asynchronously, shared through
    // the manager's cache by path. zv::FileNotFoundException for a missing
    // file, zv::ArgumentException for a null manager or an empty path.
    static RefPtr<Sound> Create(detail::AudioManager* manager, const PathName& filePath);
    static RefPtr<Sound> Create(detail::AudioManager* manager, const char* filePath);
    // Never shared through the cache. Sync throws the load failure here.
    // zv::ArgumentException for a null manager or stream.
    static RefPtr<Sound> Create(detail::AudioManager* manager, Stream* stream, SoundLoadingMode mode);

    Sound();
    ~Sound() override;

    void Initialize(detail::AudioManager* manager, detail::AudioStream* stream);
    void CreateAudioPlayerSync();
    // The polling thread's step. Nothing it meets escapes: a failed load
    // stays with the stream and a refused player with the sound, both
    // thrown again by the queries below; a player that fails is stopped,
    // logged once and its failure thrown by those queries until the next
    // Play.
    void Polling(float elapsedTime);

    // Clamped to 0..1; NaN gives 0.
    void SetVolume(float volume);
    float GetVolume() const;
    // Clamped to 0.5..2; NaN gives 0.5.
    void SetPitch(float pitch);
    float GetPitch() const;
    void SetLoopEnabled(bool enabled);
    bool IsLoopEnabled() const;
    // Both 0: the loop range stored in the data.
    void SetLoopRange(uint32_t begin, uint32_t length);
    void Play();
    void Stop();
    void Pause();
    // Only a paused sound plays on.
    void Resume();
    SoundPlayingState GetPlayingState() const;
    // Target clamped to 0..1; a time of 0 or less (or NaN) ends at the next
    // pass; behaviours outside the enumeration continue playing.
    void FadeVolume(float targetVolume, double time, SoundFadeBehavior behavior);

    // Read when the player is made; later changes have no effect. Modes
    // outside the enumeration count as Auto.
    void SetPlayingMode(SoundPlayingMode mode);
    SoundPlayingMode GetPlayingMode() const { return mPlayingMode.load(); }
    void Set3DEnabled(bool enabled) { mIs3DSound.store(enabled); }
    bool Is3DEnabled() const { return mIs3DSound.load(); }

    // Reach the player within one pass.
    void SetEmitterPosition(const Vector3& position);
    Vector3 GetEmitterPosition() const;
    void SetEmitterVelocity(const Vector3& velocity);
    Vector3 GetEmitterVelocity() const;
    void SetEmitterMaxDistance(float distance);
    float GetEmitterMaxDistance() const;

    // 0 while loading. Throw the load failure or the refused player again.
    uint64_t GetTotalSamples() const;
    uint32_t GetSamplingRate() const;
    // As published by the last polling pass; 0 without a player.
    uint64_t GetPlayedSamples() const { return mPlayedSamples.load(); }

    void SetGameAudioFlags(uint32_t flags) { mGameAudioFlags.store(flags); }
    uint32_t GetGameAudioFlags() const { return mGameAudioFlags.load(); }
    detail::AudioStream* GetAudioStream() const { return mAudioStream.Get(); }
    // The player, for the polling thread and tests; null until made.
    detail::AudioPlayer* GetAudioPlayer() const { return mAudioPlayer.Get(); }

private:
    struct FadeValue
    {
        float startValue = 0.0f;
        float targetValue = 0.0f;
        float value = 0.0f;
        double time = 0.0;
        double totalTime = 0.0;

        void Evaluate();
    };

    void TryCreateAudioPlayer();
    void StopAfterFailure(const Exception& failure);
    void AdvanceFadeLocked(float elapsedTime);
    void ThrowKeptFailure() const;
    // The pending record with the player's state, its change bits kept.
    static detail::AudioPlayerState CopyPlayingState(const detail::AudioPlayerState& pending, SoundPlayingState state);

    detail::AudioManager* mManager = nullptr;
    RefPtr<detail::AudioStream> mAudioStream;
    RefPtr<detail::AudioPlayer> mAudioPlayer;  // polling thread only, once the sound is published
    std::atomic<SoundPlayingMode> mPlayingMode{SoundPlayingMode::Auto};
    mutable Mutex mLock;
    detail::AudioPlayerState mPendingState;  // guarded by mLock
    std::atomic<bool> mIs3DSound{false};
    Vector3 mEmitterPosition;                // guarded by mLock
    Vector3 mEmitterVelocity;                // guarded by mLock
    float mEmitterMaxDistance = 100.0f;      // guarded by mLock
    std::atomic<uint32_t> mGameAudioFlags{0};
    FadeValue mFadeValue;                    // guarded by mLock
    SoundFadeBehavior mFadeBehavior = SoundFadeBehavior::Continue;  // guarded by mLock
    bool mIsFading = false;                  // guarded by mLock
    // A player the manager refused; set once by the polling thread.
    std::unique_ptr<Exception> mPlayerFailure;  // guarded by mLock
    bool mPlayerRefused = false;                // guarded by mLock
    // The failure that stopped the player, until the caller plays again.
    std::unique_ptr<Exception> mPlaybackFailure;  // guarded by mLock
    bool mPlayerHalted = false;                   // guarded by mLock
    // Published each pass, so that callers never touch the player.
    std::atomic<uint64_t> mPlayedSamples{0};
    std::atomic<uint64_t> mMidiTotalTime{0};
};

}  // namespace zv
