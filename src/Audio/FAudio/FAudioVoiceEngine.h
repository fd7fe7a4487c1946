#pragma once

#include "Audio/IAudioVoiceEngine.h"
#include "Native3DCalculation.h"

#include <F3DAudio.h>
#include <FAudio.h>

namespace zv::detail {

struct F3DAudioTypes
{
    using Vector = F3DAUDIO_VECTOR;
    using Listener = F3DAUDIO_LISTENER;
    using Emitter = F3DAUDIO_EMITTER;
    using Cone = F3DAUDIO_CONE;
    using CurvePoint = F3DAUDIO_DISTANCE_CURVE_POINT;
    using Curve = F3DAUDIO_DISTANCE_CURVE;
    using DspSettings = F3DAUDIO_DSP_SETTINGS;
};

// The Linux engine: FAudio, which mixes through SDL, and F3DAudio.
class FAudioVoiceEngine : public IAudioVoiceEngine
{
public:
    // Null when FAudio cannot start or there is no output device.
    static std::unique_ptr<FAudioVoiceEngine> Create();
    ~FAudioVoiceEngine() override;

    bool GetDeviceDetails(AudioDeviceDetails* details) override;
    std::unique_ptr<IAudioSourceVoice> CreateSourceVoice(const WaveFormatEx& format, float maxFrequencyRatio) override;
    void Initialize3D(uint32_t channelMask, float speedOfSound) override;
    void Calculate3D(const Audio3DListener& listener, const Audio3DEmitter& emitter, uint32_t flags,
                     Audio3DResult* result) override;

private:
    FAudioVoiceEngine(FAudio* audio, FAudioMasteringVoice* master) : mAudio(audio), mMaster(master) {}

    FAudio* mAudio;
    FAudioMasteringVoice* mMaster;
    F3DAUDIO_HANDLE mHandle{};
    Native3DCalculation<F3DAudioTypes> mCalculation;  // polling thread only
};

}  // namespace zv::detail
