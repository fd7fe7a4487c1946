/*
 * Callers' setters only record the wanted state under mLock; Polling carries it to the player. The
 * factories check their arguments and hand the stream to the manager, which makes the sound. Each
 * Polling pass makes the player if the stream has loaded, advances a running fade, copies the
 * flagged changes into a local commit under the lock, and drives the player after releasing it.
 * State the player reaches by itself is written back for the getters. Failures met on the way are
 * kept as copies and thrown to the caller by GetTotalSamples and GetSamplingRate.
 */
#include "Audio/Sound.h"

#include "Audio/AudioDecoder.h"
#include "Audio/AudioManager.h"
#include "Audio/AudioPlayer.h"
#include "Audio/AudioStream.h"
#include "AudioValueRange.h"
#include "Base/Assert.h"
#include "Base/CacheKey.h"
#include "Base/Logger.h"
#include "IO/FileManager.h"
#include "Threading/MutexScopedLock.h"

#include <cmath>
#include <new>

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, Sound, tr::ReflectionObject);

namespace {

// What GetSamplingRate reports for a MIDI source, which takes its length from the player and not
// from a decoder.
constexpr uint32_t MidiSamplingRate = 768;

detail::AudioManager* RequireGlobalManager()
{
    detail::AudioManager* manager = detail::AudioManager::GetInstance(nullptr);
    if (manager == nullptr) {
        ZV_THROW(InvalidOperationException("the audio manager is not initialised"));
    }
    return manager;
}

// An enum can carry any integer cast into it, so the number itself is checked: -1, or one past
// PausePlayingKeepVolume, becomes Continue, and the fade then ends without touching the playing
// state. A behavior added after the last one needs this bound moved.
SoundFadeBehavior NormalizedBehavior(SoundFadeBehavior behavior)
{
    const auto value = static_cast<int32_t>(behavior);
    return value >= 0 && value <= static_cast<int32_t>(SoundFadeBehavior::PausePlayingKeepVolume)
               ? behavior
               : SoundFadeBehavior::Continue;
}

}  // namespace

RefPtr<Sound> Sound::Create(const PathName& filePath)
{
    return Create(RequireGlobalManager(), filePath);
}

RefPtr<Sound> Sound::Create(Stream* stream, SoundLoadingMode mode)
{
    return Create(RequireGlobalManager(), stream, mode);
}

RefPtr<Sound> Sound::Create(detail::AudioManager* manager, const char* filePath)
{
    // Tested before the PathName is built from the pointer.
    if (filePath == nullptr) {
        ZV_THROW(ArgumentException("filePath is null"));
    }
    return Create(manager, PathName(filePath));
}

RefPtr<Sound> Sound::Create(detail::AudioManager* manager, const PathName& filePath)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("manager is null"));
    }
    if (filePath.IsEmpty()) {
        ZV_THROW(ArgumentException("filePath is empty"));
    }
    FileManager* fileManager = manager->GetFileManager();
    if (fileManager == nullptr) {
        ZV_THROW(InvalidOperationException("the audio manager has no file manager"));
    }
    // The local reference holds the stream while CreateSound works with the bare pointer.
    RefPtr<Stream> stream = fileManager->CreateFileStream(filePath, true);
    return manager->CreateSound(stream.Get(), CacheKey(filePath), SoundLoadingMode::ASync);
}

RefPtr<Sound> Sound::Create(detail::AudioManager* manager, Stream* stream, SoundLoadingMode mode)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("manager is null"));
    }
    if (stream == nullptr) {
        ZV_THROW(ArgumentException("stream is null"));
    }
    // Any value other than ASync, even one outside the enum, loads synchronously.
    const SoundLoadingMode loading = mode == SoundLoadingMode::ASync ? SoundLoadingMode::ASync : SoundLoadingMode::Sync;
    // A caller's stream has no path to build a key from, so it goes in with the null key.
    return manager->CreateSound(stream, CacheKey::Null, loading);
}

Sound::Sound() = default;

Sound::~Sound() = default;

// Must run before any other method that reaches the stream or the manager, since they use both
// pointers without a null test.
void Sound::Initialize(detail::AudioManager* manager, detail::AudioStream* stream)
{
    ZV_ASSERT(manager != nullptr);
    ZV_ASSERT(stream != nullptr);
    mManager = manager;
    mAudioStream = stream;
}

// Needs a loaded stream and no player yet. Nothing is caught here, so a refusal goes straight to
// the caller, unlike in TryCreateAudioPlayer.
void Sound::CreateAudioPlayerSync()
{
    ZV_ASSERT(mAudioPlayer.IsNull() && mAudioStream->CheckCreated());
    mAudioPlayer = mManager->CreateAudioPlayer(mAudioStream.Get(), GetPlayingMode(), Is3DEnabled());
}

// Polling calls this on each pass while there is no player. A refusal is final: once
// mPlayerRefused is set, no later pass tries again. The player is made outside mLock, so setters
// on other threads don't wait for it.
void Sound::TryCreateAudioPlayer()
{
    {
        MutexScopedLock lock(mLock);
        if (mPlayerRefused) {
            return;
        }
    }
    // A failed load stays with the stream, which the queries throw again;
    // there is nothing to make a player from.
    if (mAudioStream->GetASyncIOState() != ASyncIOState::Completed) {
        return;
    }
    try {
        mAudioPlayer = mManager->CreateAudioPlayer(mAudioStream.Get(), GetPlayingMode(), Is3DEnabled());
    } catch (const Exception& e) {
        MutexScopedLock lock(mLock);
        mPlayerRefused = true;
        try {
            mPlayerFailure.reset(e.Copy());
        } catch (const std::bad_alloc&) {
            // Refused all the same; only the copy for the queries is lost.
        }
    }
}

// Linear from startValue to targetValue: a fade from 1.0 to 0.0 with totalTime 2.0 gives 0.75 at
// time 0.5. The first test also takes a zero or negative totalTime straight to the target, so the
// division only sees a positive one.
void Sound::FadeValue::Evaluate()
{
    if (time >= totalTime) {
        value = targetValue;
    } else if (time > 0.0 && totalTime > 0.0) {
        value = static_cast<float>(startValue + (targetValue - startValue) * (time / totalTime));
    } else {
        value = startValue;
    }
}

// The caller holds mLock. The volume is written into the pending state, so it travels like one set
// by the caller, and a SetVolume made during a fade is overwritten on the next pass.
void Sound::AdvanceFadeLocked(float elapsedTime)
{
    mFadeValue.time += elapsedTime;
    mFadeValue.Evaluate();
    mPendingState.SetVolume(mFadeValue.value);
    if (mFadeValue.time < mFadeValue.totalTime) {
        return;
    }
    mIsFading = false;
    switch (mFadeBehavior) {
    case SoundFadeBehavior::StopPlaying:
        mPendingState.SetPlayingState(SoundPlayingState::Stopped);
        break;
    case SoundFadeBehavior::StopPlayingAndResetVolume:
        mPendingState.SetPlayingState(SoundPlayingState::Stopped);
        // Replaces the target volume written above: a fade from 0.8 to 0 leaves the sound stopped
        // with 0.8 for its next Play.
        mPendingState.SetVolume(mFadeValue.startValue);
        break;
    case SoundFadeBehavior::PausePlaying:
    case SoundFadeBehavior::PausePlayingKeepVolume:
        mPendingState.SetPlayingState(SoundPlayingState::Paused);
        break;
    default:
        break;
    }
}

void Sound::Polling(float elapsedTime)
{
    if (mAudioPlayer.IsNull()) {
        TryCreateAudioPlayer();
    }

    // Takes only the flagged values, so the player isn't told again what hasn't changed. These
    // locals let the player calls below run without the lock.
    detail::AudioPlayerState commit;
    Vector3 position;
    Vector3 velocity;
    float maxDistance = 0.0f;
    {
        MutexScopedLock lock(mLock);
        // Comes before the player test, so a fade also runs down while the stream is still
        // loading, and before the flags are read, so its volume goes out in this same pass.
        if (mIsFading) {
            AdvanceFadeLocked(elapsedTime);
        }
        if (mAudioPlayer.IsNull()) {
            // A sound that can never get a player never plays.
            if (mPlayerRefused || mAudioStream->GetASyncIOState() == ASyncIOState::Failed) {
                mPendingState = CopyPlayingState(mPendingState, SoundPlayingState::Stopped);
            }
            // The flags stay set, so a Play or SetVolume made during loading is sent once the
            // player exists.
            return;
        }
        const uint32_t flags = mPendingState.GetModifiedFlags();
        if (mPlayerHalted && !(flags & detail::AudioPlayerState::Modified_PlayingState)) {
            // Stopped after a failure, it waits for the caller's next
            // playing state; the other changes wait with it.
            return;
        }
        if (flags & detail::AudioPlayerState::Modified_Volume) {
            commit.SetVolume(mPendingState.GetVolume());
        }
        if (flags & detail::AudioPlayerState::Modified_Pitch) {
            commit.SetPitch(mPendingState.GetPitch());
        }
        if (flags & detail::AudioPlayerState::Modified_LoopEnabled) {
            commit.SetLoopEnabled(mPendingState.IsLoopEnabled());
        }
        if (flags & detail::AudioPlayerState::Modified_LoopBegin) {
            commit.SetLoopBegin(mPendingState.GetLoopBegin());
        }
        if (flags & detail::AudioPlayerState::Modified_LoopLength) {
            commit.SetLoopLength(mPendingState.GetLoopLength());
        }
        if (flags & detail::AudioPlayerState::Modified_PlayingState) {
            commit.SetPlayingState(mPendingState.GetPlayingState());
            // A new request tries the player again; a new Play forgets the
            // failure that stopped it before.
            mPlayerHalted = false;
            if (mPendingState.GetPlayingState() == SoundPlayingState::Playing) {
                mPlaybackFailure.reset();
            }
        } else if (mAudioPlayer->GetAudioPlayerState().GetModifiedFlags() &
                   detail::AudioPlayerState::Modified_PlayingState) {
            mPendingState = CopyPlayingState(mPendingState, mAudioPlayer->GetAudioPlayerState().GetPlayingState());
        }
        // Cleared under the same lock that covered the copying: a setter called after the release
        // raises its flag again and is picked up on the next pass.
        mPendingState.SetModifiedFlags(0);
        position = mEmitterPosition;
        velocity = mEmitterVelocity;
        maxDistance = mEmitterMaxDistance;
    }

    try {
        // The emitter first: a Play in the commit makes the first 3D
        // calculation, which must see this sound's position and distance.
        mAudioPlayer->SetPosition(position);
        mAudioPlayer->SetVelocity(velocity);
        mAudioPlayer->SetEmitterDistance(maxDistance);
        mAudioPlayer->CommitPlayingState(commit);
        mAudioPlayer->UpdatePlayingState();
    } catch (const Exception& e) {
        // mLock must be free here, as StopAfterFailure takes it itself.
        StopAfterFailure(e);
        return;
    }
    mPlayedSamples.store(mAudioPlayer->GetPlayedSamples());
    if (mAudioStream->GetSourceFormat() == detail::SourceFormat::Midi) {
        // The length of a MIDI sound is known only to its player, so GetTotalSamples depends on a
        // pass getting this far.
        mMidiTotalTime.store(mAudioPlayer->GetTotalUnits());
    }

    // A player that ended by itself shows as Stopped from this pass on,
    // unless the caller asked for a new state meanwhile.
    const detail::AudioPlayerState& playerState = mAudioPlayer->GetAudioPlayerState();
    if (playerState.GetModifiedFlags() & detail::AudioPlayerState::Modified_PlayingState) {
        MutexScopedLock lock(mLock);
        if (!(mPendingState.GetModifiedFlags() & detail::AudioPlayerState::Modified_PlayingState)) {
            // The flags stay as they were, so the player's own state isn't sent back to it as a
            // request, and a volume flagged meanwhile isn't lost.
            mPendingState = CopyPlayingState(mPendingState, playerState.GetPlayingState());
        }
    }
}

void Sound::StopAfterFailure(const Exception& failure)
{
    // A player that failed would fail again at every pass (a source that
    // cannot be read fails every refill): it is stopped once, the failure
    // logged once and kept for the caller, and the player left alone until
    // the caller asks for a new state.
    try {
        mAudioPlayer->Stop();
    } catch (const Exception&) {
        // Halted all the same.
    }
    Logger::WriteLine(Logger::Error, "a sound was stopped, its playback failed: %s", failure.GetMessage());
    MutexScopedLock lock(mLock);
    mPlayerHalted = true;
    mPlayedSamples.store(0);
    try {
        mPlaybackFailure.reset(failure.Copy());
    } catch (const std::bad_alloc&) {
        // Stopped all the same; only the copy for the queries is lost.
    }
    // A state requested while the player was failing is left flagged, and the next pass tries the
    // player again with it.
    if (!(mPendingState.GetModifiedFlags() & detail::AudioPlayerState::Modified_PlayingState)) {
        mPendingState = CopyPlayingState(mPendingState, SoundPlayingState::Stopped);
    }
}

// Changes the shown state without making it a request. With only the volume flagged and Playing
// pending, passing Stopped gives Stopped with still only the volume flagged.
detail::AudioPlayerState Sound::CopyPlayingState(const detail::AudioPlayerState& pending, SoundPlayingState state)
{
    detail::AudioPlayerState result = pending;
    const uint32_t flags = result.GetModifiedFlags();
    result.SetPlayingState(state);
    result.SetModifiedFlags(flags);
    return result;
}

void Sound::SetVolume(float volume)
{
    MutexScopedLock lock(mLock);
    mPendingState.SetVolume(detail::ClampAudioValue(volume, detail::MinVolume, detail::MaxVolume));
}

float Sound::GetVolume() const
{
    MutexScopedLock lock(mLock);
    return mPendingState.GetVolume();
}

void Sound::SetPitch(float pitch)
{
    MutexScopedLock lock(mLock);
    mPendingState.SetPitch(detail::ClampAudioValue(pitch, detail::MinPitch, detail::MaxPitch));
}

float Sound::GetPitch() const
{
    MutexScopedLock lock(mLock);
    return mPendingState.GetPitch();
}

void Sound::SetLoopEnabled(bool enabled)
{
    MutexScopedLock lock(mLock);
    mPendingState.SetLoopEnabled(enabled);
}

bool Sound::IsLoopEnabled() const
{
    MutexScopedLock lock(mLock);
    return mPendingState.IsLoopEnabled();
}

// Both halves are set under one lock, so Polling can't send the begin of one range with the length
// of another.
void Sound::SetLoopRange(uint32_t begin, uint32_t length)
{
    MutexScopedLock lock(mLock);
    mPendingState.SetLoopBegin(begin);
    mPendingState.SetLoopLength(length);
}

void Sound::Play()
{
    MutexScopedLock lock(mLock);
    mPendingState.SetPlayingState(SoundPlayingState::Playing);
}

void Sound::Stop()
{
    MutexScopedLock lock(mLock);
    mPendingState.SetPlayingState(SoundPlayingState::Stopped);
}

void Sound::Pause()
{
    MutexScopedLock lock(mLock);
    mPendingState.SetPlayingState(SoundPlayingState::Paused);
}

// Looks at the pending state, so Pause followed at once by Resume ends as Playing even with no
// pass between. A stopped sound stays stopped.
void Sound::Resume()
{
    MutexScopedLock lock(mLock);
    if (mPendingState.GetPlayingState() == SoundPlayingState::Paused) {
        mPendingState.SetPlayingState(SoundPlayingState::Playing);
    }
}

// May run ahead of the player: after Play it gives Playing even before a player exists.
SoundPlayingState Sound::GetPlayingState() const
{
    MutexScopedLock lock(mLock);
    return mPendingState.GetPlayingState();
}

void Sound::FadeVolume(float targetVolume, double time, SoundFadeBehavior behavior)
{
    MutexScopedLock lock(mLock);
    // A fade begun during another starts from the volume reached so far, so there is no jump.
    mFadeValue.startValue = mPendingState.GetVolume();
    mFadeValue.targetValue = detail::ClampAudioValue(targetVolume, detail::MinVolume, detail::MaxVolume);
    // A NaN time would never end.
    mFadeValue.totalTime = std::isnan(time) ? 0.0 : time;
    mFadeValue.time = 0.0;
    // Only prepares the value; the pending volume and the end behavior wait for the next Polling,
    // even with a time of 0.
    mFadeValue.Evaluate();
    mFadeBehavior = NormalizedBehavior(behavior);
    mIsFading = true;
}

// The mode is read when the player is made, and nothing here passes a later change on to an
// existing one.
void Sound::SetPlayingMode(SoundPlayingMode mode)
{
    const auto value = static_cast<int32_t>(mode);
    const bool known = value >= 0 && value <= static_cast<int32_t>(SoundPlayingMode::Midi);
    mPlayingMode.store(known ? mode : SoundPlayingMode::Auto);
}

// Emitter values carry no modified flag; Polling hands them to the player on each pass that
// reaches it.
void Sound::SetEmitterPosition(const Vector3& position)
{
    MutexScopedLock lock(mLock);
    mEmitterPosition = position;
}

Vector3 Sound::GetEmitterPosition() const
{
    MutexScopedLock lock(mLock);
    return mEmitterPosition;
}

void Sound::SetEmitterVelocity(const Vector3& velocity)
{
    MutexScopedLock lock(mLock);
    mEmitterVelocity = velocity;
}

Vector3 Sound::GetEmitterVelocity() const
{
    MutexScopedLock lock(mLock);
    return mEmitterVelocity;
}

void Sound::SetEmitterMaxDistance(float distance)
{
    MutexScopedLock lock(mLock);
    mEmitterMaxDistance = distance;
}

float Sound::GetEmitterMaxDistance() const
{
    MutexScopedLock lock(mLock);
    return mEmitterMaxDistance;
}

// A refused player comes before a playback failure. Neither is cleared by throwing, so each query
// throws again; a new Play drops only the playback failure, once Polling has taken it up.
void Sound::ThrowKeptFailure() const
{
    MutexScopedLock lock(mLock);
    if (mPlayerFailure) {
        mPlayerFailure->Rethrow();
    }
    if (mPlaybackFailure) {
        mPlaybackFailure->Rethrow();
    }
}

uint64_t Sound::GetTotalSamples() const
{
    // The stream must be ready before its format or decoder is touched; until then the answer is
    // 0.
    if (!mAudioStream->CheckCreated()) {
        return 0;
    }
    ThrowKeptFailure();
    if (mAudioStream->GetSourceFormat() == detail::SourceFormat::Midi) {
        return mMidiTotalTime.load();
    }
    return mAudioStream->GetDecoder()->GetTotalUnits();
}

uint32_t Sound::GetSamplingRate() const
{
    if (!mAudioStream->CheckCreated()) {
        return 0;
    }
    ThrowKeptFailure();
    if (mAudioStream->GetSourceFormat() == detail::SourceFormat::Midi) {
        return MidiSamplingRate;
    }
    const detail::WaveFormatEx* format = mAudioStream->GetDecoder()->GetWaveFormat();
    // Can be 0 here as well as before loading, so test it before dividing by it.
    return format != nullptr ? format->nSamplesPerSec : 0;
}

}  // namespace zv
