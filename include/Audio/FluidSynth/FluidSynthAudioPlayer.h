#pragma once

#include "Audio/AudioPlayer.h"
#include "Audio/IAudioSourceVoice.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace zv::detail {

class FluidSynthSynth;
class IAudioVoiceEngine;
class MidiDecoder;

// Plays one MIDI sound: its own synthesiser renders the decoder's adjusted
// bytes, a few buffers ahead, into a streaming source voice. Volume follows
// the DirectMusic master-volume curve, pitch the voice's frequency ratio;
// positions are music time. Driven by the polling thread alone.
class FluidSynthAudioPlayer : public AudioPlayer
{
public:
    static constexpr uint32_t BufferCount = 3;
    static constexpr uint32_t FramesPerBuffer = 2048;

    FluidSynthAudioPlayer(AudioDevice* device, IAudioVoiceEngine* engine, const std::string& soundFontPath,
                          uint32_t sampleRate, float reverbLevel);
    ~FluidSynthAudioPlayer() override;

    // zv::ArgumentException when the stream's decoder is not a MIDI one.
    void Initialize(AudioStream* stream, bool enable3D) override;
    void SetVolume(float volume) override;
    void SetPitch(float pitch) override;
    // Starts at 0 whatever was paused before.
    void Play() override;
    void Stop() override;
    void Pause(bool isPause) override;
    // Music time of the rendered position.
    uint64_t GetPlayedSamples() const override;
    bool Is3DSound() override { return false; }
    void SetPosition(const Vector3&) override {}
    Vector3 GetPosition() const override { return Vector3::Zero; }
    void SetVelocity(const Vector3&) override {}
    void SetEmitterDistance(float) override {}
    float GetEmitterDistance() const override { return 0.0f; }
    bool Polling() override;

    // Music time of the whole file; 0 before the first start.
    uint32_t GetTotalUnits() const override;

private:
    void FillBuffers();

    IAudioVoiceEngine* mEngine;  // the main device's, which outlives its players
    std::string mSoundFontPath;
    uint32_t mSampleRate;
    float mReverbLevel;
    MidiDecoder* mMidiDecoder = nullptr;  // kept alive by the stream
    std::unique_ptr<FluidSynthSynth> mSynth;
    std::unique_ptr<IAudioSourceVoice> mVoice;
    std::vector<int16_t> mBuffers[BufferCount];
    uint32_t mNextBuffer = 0;
    bool mSynthStarted = false;
    bool mEndSubmitted = false;
};

}  // namespace zv::detail
