#pragma once

#include "Audio/AudioPlayerState.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Math/Vector3.h"

#include <cstdint>

namespace zv::detail {

class AudioDecoder;
class AudioDevice;
class AudioStream;

// Base of every player. A player is driven by the audio polling thread
// alone (and by the creating thread of a synchronous sound before the sound
// is published), so it takes no lock.
class AudioPlayer : public RefObject
{
public:
    explicit AudioPlayer(AudioDevice* device);
    ~AudioPlayer() override;

    // zv::ArgumentException for a null stream. Keeps the stream and its
    // decoder and takes the decoder's loop range.
    virtual void Initialize(AudioStream* stream, bool enable3D);
    // Clamped to 0..1; NaN gives the lower bound.
    virtual void SetVolume(float volume);
    // Clamped to 0.5..2; NaN gives the lower bound.
    virtual void SetPitch(float pitch);
    // Both 0: the loop range stored in the data.
    virtual void SetLoopState(uint32_t loopBegin, uint32_t loopLength);
    virtual void Play() = 0;
    virtual void Stop() = 0;
    virtual void Pause(bool isPause) = 0;
    virtual uint64_t GetPlayedSamples() const = 0;
    virtual bool Is3DSound() = 0;
    virtual void SetPosition(const Vector3& position) = 0;
    virtual Vector3 GetPosition() const = 0;
    virtual void SetVelocity(const Vector3& velocity) = 0;
    virtual void SetEmitterDistance(float distance) = 0;
    virtual float GetEmitterDistance() const = 0;
    // False once the player is not playing any more.
    virtual bool Polling() = 0;
    // The whole length as the player counts it; the MIDI players answer in
    // music time, the others leave it to the decoder.
    virtual uint32_t GetTotalUnits() const { return 0; }

    // Applies a sound's commit record: Play after Pause resumes, Play in
    // any other state starts from the beginning.
    void CommitPlayingState(const AudioPlayerState& newState);
    // Polls the player; one that has stopped by itself records Stopped with
    // its change bit, for the sound to pick up.
    void UpdatePlayingState();

    AudioDevice* GetAudioDevice() const { return mDevice.Get(); }
    AudioStream* GetAudioStream() const { return mAudioStream.Get(); }
    AudioDecoder* GetAudioDecoder() const { return mDecoder; }
    float GetVolume() const { return mVolume; }
    float GetPitch() const { return mPitch; }
    uint32_t GetLoopBegin() const { return mLoopBegin; }
    uint32_t GetLoopLength() const { return mLoopLength; }
    bool IsLoopEnabled() const { return mIsLoop; }
    void SetLoopEnabled(bool enabled) { mIsLoop = enabled; }
    bool IsPlaying() const { return mIsPlaying; }
    bool IsPaused() const { return mIsPausing; }
    const AudioPlayerState& GetAudioPlayerState() const { return mAudioPlayerState; }

protected:
    void SetPlaying(bool playing) { mIsPlaying = playing; }
    void SetPaused(bool paused) { mIsPausing = paused; }

private:
    RefPtr<AudioDevice> mDevice;
    RefPtr<AudioStream> mAudioStream;
    AudioDecoder* mDecoder = nullptr;  // kept alive by the stream
    float mVolume = 1.0f;
    float mPitch = 1.0f;
    uint32_t mLoopBegin = 0;
    uint32_t mLoopLength = 0;
    AudioPlayerState mAudioPlayerState;
    bool mIsPlaying = false;
    bool mIsPausing = false;
    bool mIsLoop = false;
};

}  // namespace zv::detail
