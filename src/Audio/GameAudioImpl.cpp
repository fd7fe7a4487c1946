/*
 * Plays looping music in two slots, mBGM and mBGS, a one-time effect in mME, and short sounds that
 * the release list keeps alive while they play. An effect started over playing music does not
 * sound at once: the music is first faded or paused. Polling then starts the effect, brings the
 * music back once the effect is over and drops finished sounds, so it has to be called regularly.
 * The slots and the list are shared under mLock, which some methods take again while already
 * holding it, so the lock must be recursive.
 */
#include "Audio/GameAudioImpl.h"

#include "Audio/AudioManager.h"
#include "Audio/AudioStream.h"
#include "Audio/Sound.h"
#include "Base/Exception.h"
#include "Threading/MutexScopedLock.h"

namespace zv::detail {

namespace {

// An empty slot matches no state, so callers need no null check of their own.
bool Reads(const RefPtr<Sound>& sound, SoundPlayingState state)
{
    return sound && sound->GetPlayingState() == state;
}

void RequireSound(const Sound* sound)
{
    if (sound == nullptr) {
        ZV_THROW(ArgumentException("sound is null"));
    }
}

}  // namespace

GameAudioImpl::GameAudioImpl(AudioManager* manager) : mManager(manager) {}

GameAudioImpl::~GameAudioImpl()
{
    // The music goes first: with mBGM empty, StopME finds nothing to resume. A paused music would
    // otherwise start again during destruction.
    StopBGM(0.0);
    StopBGS(0.0);
    StopME();
    StopSE();
    MutexScopedLock lock(mLock);
    mReleaseList.clear();
    mBGM = nullptr;
    mBGS = nullptr;
    mME = nullptr;
}

RefPtr<Sound> GameAudioImpl::CreateSound(const PathName& filePath)
{
    return Sound::Create(mManager, filePath);
}

void GameAudioImpl::PlayBGM(const PathName& filePath, float volume, float pitch, double fadeTime)
{
    RefPtr<Sound> sound = CreateSound(filePath);
    PlayBGMFromSound(sound.Get(), volume, pitch, fadeTime);
}

void GameAudioImpl::PlayBGMFromSound(Sound* sound, float volume, float pitch, double fadeTime)
{
    ReplaceMusic(mBGM, sound, volume, pitch, fadeTime, true);
}

void GameAudioImpl::PlayBGS(const PathName& filePath, float volume, float pitch, double fadeTime)
{
    RefPtr<Sound> sound = CreateSound(filePath);
    PlayBGSFromSound(sound.Get(), volume, pitch, fadeTime);
}

void GameAudioImpl::PlayBGSFromSound(Sound* sound, float volume, float pitch, double fadeTime)
{
    ReplaceMusic(mBGS, sound, volume, pitch, fadeTime, false);
}

void GameAudioImpl::ReplaceMusic(RefPtr<Sound>& channel, Sound* sound, float volume, float pitch, double fadeTime,
                                 bool isBGM)
{
    RequireSound(sound);
    // Holds the replaced sound past the lock, so that it can still be faded or stopped once the
    // slot has the new one.
    RefPtr<Sound> previous;
    {
        // The take-over happens under the lock, so that the polling step
        // never meets the channel half replaced.
        MutexScopedLock lock(mLock);
        previous = std::move(channel);
        channel = RefPtr<Sound>(sound, true);
        sound->SetPitch(pitch);
        sound->SetLoopEnabled(true);
        if (isBGM) {
            // Kept apart from the sound's own volume, which an effect may fade to 0;
            // ResumeMusicLocked fades back to this value.
            mBGMVolume = volume;
        }
        if (isBGM && Reads(mME, SoundPlayingState::Playing)) {
            // The music waits for the end of the effect.
            sound->SetVolume(volume);
            // Play followed by Pause leaves the new music Paused, the state in which Polling looks
            // for the end of the effect and resumes it. The fade time is not used for the new
            // sound here.
            sound->Play();
            sound->Pause();
        } else if (fadeTime > 0.0) {
            // A fade-in starts from silence: with volume 0.8 and fadeTime 2.0 the sound is played
            // at 0 and then faded to 0.8.
            sound->SetVolume(0.0f);
            sound->Play();
            sound->FadeVolume(volume, fadeTime, SoundFadeBehavior::Continue);
        } else {
            sound->SetVolume(volume);
            sound->Play();
        }
    }
    // The same sound passed again has just been played in its slot and must not be faded out or
    // stopped here.
    if (previous && previous.Get() != sound) {
        if (fadeTime > 0.0) {
            previous->SetLoopEnabled(false);
            previous->FadeVolume(0.0f, fadeTime, SoundFadeBehavior::StopPlayingAndResetVolume);
            // The slot no longer refers to the old sound, so the list keeps it alive through its
            // fade; Polling drops it once it has stopped.
            AddReleaseList(previous.Get());
        } else {
            previous->Stop();
        }
    }
}

void GameAudioImpl::StopBGM(double fadeTime)
{
    MutexScopedLock lock(mLock);
    if (!mBGM) {
        return;
    }
    if (fadeTime > 0.0) {
        // A music that is fading out stays in its slot, so later calls such as SetBGMVolume still
        // reach it.
        mBGM->FadeVolume(0.0f, fadeTime, SoundFadeBehavior::StopPlayingAndResetVolume);
    } else {
        mBGM->Stop();
        mBGM = nullptr;
    }
}

void GameAudioImpl::StopBGS(double fadeTime)
{
    MutexScopedLock lock(mLock);
    if (!mBGS) {
        return;
    }
    if (fadeTime > 0.0) {
        mBGS->FadeVolume(0.0f, fadeTime, SoundFadeBehavior::StopPlayingAndResetVolume);
    } else {
        // Unlike StopBGM, the stopped sound stays in the slot, and GetBGS goes on returning it.
        mBGS->Stop();
    }
}

void GameAudioImpl::PlayME(const PathName& filePath, float volume, float pitch)
{
    RefPtr<Sound> sound = CreateSound(filePath);
    PlayMEFromSound(sound.Get(), volume, pitch);
}

void GameAudioImpl::PlayMEFromSound(Sound* sound, float volume, float pitch)
{
    RequireSound(sound);
    MutexScopedLock lock(mLock);
    // Ends an earlier effect while mLock is held. This may set the music going again, which the
    // state test below then sees, and it leaves mMEStarted false for the new effect.
    StopME();
    mME = RefPtr<Sound>(sound, true);
    sound->SetVolume(volume);
    sound->SetPitch(pitch);
    sound->SetLoopEnabled(false);
    // Over playing music the effect is only put in its slot; Polling plays it once the music reads
    // Paused. With no music, or music that is already paused, there is nothing to wait for.
    if (Reads(mBGM, SoundPlayingState::Playing)) {
        if (mMEFadeOutTime > 0.0) {
            mBGM->FadeVolume(0.0f, mMEFadeOutTime, SoundFadeBehavior::PausePlaying);
        } else {
            mBGM->Pause();
        }
    } else {
        sound->Play();
        mMEStarted = true;
    }
}

void GameAudioImpl::StopME()
{
    MutexScopedLock lock(mLock);
    if (!mME) {
        return;
    }
    mME->Stop();
    mME = nullptr;
    // Playing counts as well, because the music may still be in its fade-out for the effect. Music
    // that was stopped stays stopped.
    if (Reads(mBGM, SoundPlayingState::Playing) || Reads(mBGM, SoundPlayingState::Paused)) {
        ResumeMusicLocked();
    }
    mMEStarted = false;
}

// The caller holds mLock and has made sure that mBGM is not null.
void GameAudioImpl::ResumeMusicLocked()
{
    mBGM->FadeVolume(mBGMVolume, mMEFadeInTime, SoundFadeBehavior::Continue);
    mBGM->Resume();
}

void GameAudioImpl::EndMELocked()
{
    mME = nullptr;
    mMEStarted = false;
}

void GameAudioImpl::PlaySE(const PathName& filePath, float volume, float pitch)
{
    RefPtr<Sound> sound = CreateSound(filePath);
    sound->SetPlayingMode(SoundPlayingMode::OnMemory);
    sound->SetVolume(volume);
    sound->SetPitch(pitch);
    // The release list also holds music that is fading out; this flag lets StopSE tell the two
    // apart.
    sound->SetGameAudioFlags(SoundEffectFlag);
    AddReleaseList(sound.Get());
    sound->SetLoopEnabled(false);
    sound->Play();
}

void GameAudioImpl::PlaySE3D(const PathName& filePath, const Vector3& position, float maxDistance, float volume,
                             float pitch)
{
    RefPtr<Sound> sound = CreateSound(filePath);
    sound->SetPlayingMode(SoundPlayingMode::OnMemory);
    sound->Set3DEnabled(true);
    sound->SetEmitterPosition(position);
    sound->SetEmitterMaxDistance(maxDistance);
    sound->SetVolume(volume);
    sound->SetPitch(pitch);
    sound->SetGameAudioFlags(SoundEffectFlag);
    AddReleaseList(sound.Get());
    sound->SetLoopEnabled(false);
    sound->Play();
}

void GameAudioImpl::PlaySEFromSound(Sound* source, float volume, float pitch)
{
    RequireSound(source);
    // A new sound over the same audio stream leaves the source's volume, pitch and playback alone,
    // so the two can overlap.
    RefPtr<Sound> sound = mManager->CreateSoundFromAudioStream(source->GetAudioStream());
    sound->SetPlayingMode(SoundPlayingMode::OnMemory);
    const bool is3D = source->Is3DEnabled();
    sound->Set3DEnabled(is3D);
    sound->SetVolume(volume);
    sound->SetPitch(pitch);
    if (is3D) {
        sound->SetEmitterPosition(source->GetEmitterPosition());
        sound->SetEmitterMaxDistance(source->GetEmitterMaxDistance());
    }
    sound->SetGameAudioFlags(SoundEffectFlag);
    AddReleaseList(sound.Get());
    sound->SetLoopEnabled(false);
    sound->Play();
}

void GameAudioImpl::StopSE()
{
    MutexScopedLock lock(mLock);
    for (const RefPtr<Sound>& sound : mReleaseList) {
        if (sound->GetGameAudioFlags() & SoundEffectFlag) {
            // Stopped sounds stay in the list until the next Polling erases them.
            sound->Stop();
        }
    }
}

void GameAudioImpl::SetBGMVolume(float volume, double fadeTime)
{
    MutexScopedLock lock(mLock);
    if (mBGM) {
        // Also the level to which the music returns after an effect, so a change made during one
        // is not lost.
        mBGMVolume = volume;
        mBGM->FadeVolume(volume, fadeTime, SoundFadeBehavior::Continue);
    }
}

void GameAudioImpl::SetBGSVolume(float volume, double fadeTime)
{
    MutexScopedLock lock(mLock);
    if (mBGS) {
        mBGS->FadeVolume(volume, fadeTime, SoundFadeBehavior::Continue);
    }
}

void GameAudioImpl::SetMEFadeState(double fadeOutTime, double fadeInTime)
{
    MutexScopedLock lock(mLock);
    // A negative time keeps the present one: (-1.0, 2.0) changes only the fade-in.
    if (fadeOutTime >= 0.0) {
        mMEFadeOutTime = fadeOutTime;
    }
    if (fadeInTime >= 0.0) {
        mMEFadeInTime = fadeInTime;
    }
}

void GameAudioImpl::AddReleaseList(Sound* sound)
{
    if (sound == nullptr) {
        return;
    }
    MutexScopedLock lock(mLock);
    mReleaseList.push_back(RefPtr<Sound>(sound, true));
}

void GameAudioImpl::Polling()
{
    MutexScopedLock lock(mLock);
    if (mME) {
        if (mBGM) {
            if (Reads(mBGM, SoundPlayingState::Paused)) {
                // An effect not yet played and one that has finished both read as not Playing;
                // mMEStarted tells them apart. The first is started, the second ends and gives way
                // to the music.
                if (!mMEStarted) {
                    mME->SetLoopEnabled(false);
                    mME->Play();
                    mMEStarted = true;
                } else if (!Reads(mME, SoundPlayingState::Playing)) {
                    ResumeMusicLocked();
                    EndMELocked();
                }
            }
        } else if (!Reads(mME, SoundPlayingState::Playing)) {
            // Without music there is nothing to resume, so only the slot is cleared.
            EndMELocked();
        }
    }
    for (auto it = mReleaseList.begin(); it != mReleaseList.end();) {
        // Whatever is not Playing loses the list's reference, a paused sound included.
        if ((*it)->GetPlayingState() == SoundPlayingState::Playing) {
            ++it;
        } else {
            it = mReleaseList.erase(it);
        }
    }
}

// Null when the slot is empty. The lock covers only the lookup, so a caller that keeps the sound
// needs a reference of its own.
Sound* GameAudioImpl::GetBGM() const
{
    MutexScopedLock lock(mLock);
    return mBGM.Get();
}

Sound* GameAudioImpl::GetBGS() const
{
    MutexScopedLock lock(mLock);
    return mBGS.Get();
}

Sound* GameAudioImpl::GetME() const
{
    MutexScopedLock lock(mLock);
    return mME.Get();
}

size_t GameAudioImpl::GetReleaseListCount() const
{
    MutexScopedLock lock(mLock);
    return mReleaseList.size();
}

}  // namespace zv::detail
