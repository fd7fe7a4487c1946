#pragma once

#include "Audio/AudioPlayer.h"
#include "Audio/IAudioSourceVoice.h"

#include <memory>

namespace zv::detail {

class EmitterState;
class XAudio2AudioDevice;

// What the whole-buffer and streaming players share: the source voice, its
// volume, pitch, pause and stop, and the 3D update of each pass.
class XAudio2AudioPlayerBase : public AudioPlayer
{
public:
    explicit XAudio2AudioPlayerBase(XAudio2AudioDevice* device);
    ~XAudio2AudioPlayerBase() override;

    // With 3D, an emitter for the source's channel count.
    void Initialize(AudioStream* stream, bool enable3D) override;
    void SetVolume(float volume) override;
    void SetPitch(float pitch) override;
    void Stop() override;
    void Pause(bool isPause) override;
    uint64_t GetPlayedSamples() const override;
    bool Is3DSound() override { return mEmitter != nullptr; }
    void SetPosition(const Vector3& position) override;
    Vector3 GetPosition() const override;
    void SetVelocity(const Vector3& velocity) override;
    void SetEmitterDistance(float distance) override;
    float GetEmitterDistance() const override;

    IAudioSourceVoice* GetSourceVoice() const { return mVoice.get(); }
    EmitterState* GetEmitterState() const { return mEmitter.get(); }

protected:
    XAudio2AudioDevice* GetXAudio2Device() const { return mXAudio2Device; }
    // Stops any voice and makes a new, flushed one for the decoder's format.
    void CreateVoice();
    // Volume, pitch, the first 3D update and Start.
    void StartVoice();
    // The 3D step of a pass: panning and Doppler from the emitter.
    void Update3D();
    // Stops, flushes and destroys the voice, whatever the calls answer. A
    // player whose buffers are its own calls it first in its destructor:
    // the voice may read every buffer it holds until it is destroyed.
    void DestroyVoice() noexcept;

private:
    XAudio2AudioDevice* mXAudio2Device;  // the base holds its reference
    std::unique_ptr<EmitterState> mEmitter;
    std::unique_ptr<IAudioSourceVoice> mVoice;
};

}  // namespace zv::detail
