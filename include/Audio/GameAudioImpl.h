#pragma once

#include "Base/RefPtr.h"
#include "IO/PathName.h"
#include "Math/Vector3.h"
#include "Threading/Mutex.h"

#include <list>

namespace zv {

class Sound;

namespace detail {

class AudioManager;

// The ready-made music and effects channels: BGM (looping music), BGS
// (looping background sound), ME (a music effect that interrupts the music
// and hands back to it) and any number of one-shot SEs. The audio manager
// owns the one instance and polls it at the end of every pass.
//
// Lock order: the channel lock before any sound's lock.
class GameAudioImpl
{
public:
    // Game-audio flag of every sound effect made here.
    static constexpr uint32_t SoundEffectFlag = 0x1;

    explicit GameAudioImpl(AudioManager* manager);
    ~GameAudioImpl();

    GameAudioImpl(const GameAudioImpl&) = delete;
    GameAudioImpl& operator=(const GameAudioImpl&) = delete;

    void PlayBGM(const PathName& filePath, float volume, float pitch, double fadeTime);
    void PlayBGMFromSound(Sound* sound, float volume, float pitch, double fadeTime);
    void StopBGM(double fadeTime);
    void PlayBGS(const PathName& filePath, float volume, float pitch, double fadeTime);
    void PlayBGSFromSound(Sound* sound, float volume, float pitch, double fadeTime);
    void StopBGS(double fadeTime);
    void PlayME(const PathName& filePath, float volume, float pitch);
    void PlayMEFromSound(Sound* sound, float volume, float pitch);
    void StopME();
    void PlaySE(const PathName& filePath, float volume, float pitch);
    void PlaySE3D(const PathName& filePath, const Vector3& position, float maxDistance, float volume, float pitch);
    // A new sound over the source's data, played once from memory.
    void PlaySEFromSound(Sound* source, float volume, float pitch);
    void StopSE();
    void SetBGMVolume(float volume, double fadeTime);
    void SetBGSVolume(float volume, double fadeTime);
    // Negative times leave that time as it is.
    void SetMEFadeState(double fadeOutTime, double fadeInTime);
    void AddReleaseList(Sound* sound);
    // The polling thread's step.
    void Polling();

    // For tests and the exported layer: the channel sounds, borrowed.
    Sound* GetBGM() const;
    Sound* GetBGS() const;
    Sound* GetME() const;
    size_t GetReleaseListCount() const;

private:
    RefPtr<Sound> CreateSound(const PathName& filePath);
    void ReplaceMusic(RefPtr<Sound>& channel, Sound* sound, float volume, float pitch, double fadeTime, bool isBGM);
    void ResumeMusicLocked();
    void EndMELocked();

    AudioManager* mManager;
    mutable Mutex mLock;                  // the channel lock; re-entrant
    std::list<RefPtr<Sound>> mReleaseList;  // guarded by mLock
    RefPtr<Sound> mBGM;                   // guarded by mLock
    RefPtr<Sound> mBGS;                   // guarded by mLock
    RefPtr<Sound> mME;                    // guarded by mLock
    float mBGMVolume = 0.0f;              // guarded by mLock
    double mMEFadeOutTime = 0.5;          // guarded by mLock
    double mMEFadeInTime = 1.0;           // guarded by mLock
    bool mMEStarted = false;              // guarded by mLock
};

}  // namespace detail
}  // namespace zv
