/*
 * Declares the Windows voice engine and the set of native types its 3D calculation is built on.
 * One object holds the loaded library, the COM engine, the mastering voice and the X3DAudio state
 * together, and can be obtained only through its factory, which hands it out fully built or not at
 * all.
 */
#pragma once

#include "Audio/IAudioVoiceEngine.h"
#include "Native3DCalculation.h"
#include "XAudio2/X3DAudioLoader.h"

#include <xaudio2.h>

namespace zv::detail {

// Gives the shared calculation template its native record types by fixed names.
struct X3DAudioTypes
{
    using Vector = X3DAUDIO_VECTOR;
    using Listener = X3DAUDIO_LISTENER;
    using Emitter = X3DAUDIO_EMITTER;
    using Cone = X3DAUDIO_CONE;
    using CurvePoint = X3DAUDIO_DISTANCE_CURVE_POINT;
    using Curve = X3DAUDIO_DISTANCE_CURVE;
    using DspSettings = X3DAUDIO_DSP_SETTINGS;
};

// The Windows engine: XAudio2 2.7 through COM and X3DAudio.
class XAudio2VoiceEngine : public IAudioVoiceEngine
{
public:
    // Null when a library, the engine or the output device is missing.
    static std::unique_ptr<XAudio2VoiceEngine> Create();
    ~XAudio2VoiceEngine() override;

    bool GetDeviceDetails(AudioDeviceDetails* details) override;
    std::unique_ptr<IAudioSourceVoice> CreateSourceVoice(const WaveFormatEx& format, float maxFrequencyRatio) override;
    void Initialize3D(uint32_t channelMask, float speedOfSound) override;
    void Calculate3D(const Audio3DListener& listener, const Audio3DEmitter& emitter, uint32_t flags,
                     Audio3DResult* result) override;

private:
    XAudio2VoiceEngine() = default;

    X3DAudioLoader mLoader;
    // True only if this object's own CoInitializeEx call succeeded and so has to be balanced.
    bool mComInitialized = false;
    // Raw pointers, released by hand in the destructor: the engine by Release, the mastering voice
    // by DestroyVoice, as voices are not reference counted.
    IXAudio27* mEngine = nullptr;
    IXAudio2MasteringVoice* mMaster = nullptr;
    X3DAUDIO_HANDLE mHandle{};
    Native3DCalculation<X3DAudioTypes> mCalculation;  // polling thread only
};

}  // namespace zv::detail
