#pragma once

#include "Audio/AudioDevice.h"
#include "Audio/IAudioVoiceEngine.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

namespace zv::detail {

class EmitterState;

// The main PCM device: owns the XAudio2-shaped engine with its mastering
// voice, makes the whole-buffer and streaming players and computes their
// 3D panning from the listener. The engine comes from the build's platform
// layer (XAudio2 on Windows, FAudio on Linux) or from a test.
class XAudio2AudioDevice : public AudioDevice
{
public:
    // Null when the engine cannot start (no runtime, no output device).
    using EngineCreator = std::function<std::unique_ptr<IAudioVoiceEngine>()>;

    // A null creator takes the platform's engine.
    explicit XAudio2AudioDevice(EngineCreator creator = nullptr);
    ~XAudio2AudioDevice() override;

    // False when the engine cannot start; the manager then takes the
    // silent device.
    bool Initialize();

    // Mode OnMemory or Streaming; anything else is zv::ArgumentException.
    RefPtr<AudioPlayer> CreateAudioPlayer(AudioStream* stream, bool enable3D, SoundPlayingMode mode) override;
    void Update() override;
    void SetMetreUnitDistance(float metresPerUnit) override;

    // Fills the emitter's matrix and Doppler factor; nothing for null.
    void CalcEmitterState(EmitterState* emitter);

    // Null until initialised.
    IAudioVoiceEngine* GetVoiceEngine() const { return mEngine.get(); }
    uint32_t GetOutputChannelCount() const { return mOutputChannels; }
    float GetDistanceFactor() const { return mDistanceFactor.load(); }
    // The listener of the last Update, in the 3D library's units.
    const Audio3DListener& GetListener() const { return mListener; }

private:
    EngineCreator mCreator;
    std::unique_ptr<IAudioVoiceEngine> mEngine;
    uint32_t mOutputChannels = 0;
    // Set by callers, read by the polling thread.
    std::atomic<float> mDistanceFactor{1.0f};
    Audio3DListener mListener;     // polling thread only
};

}  // namespace zv::detail
