#pragma once

#include "Audio/IAudioSourceVoice.h"
#include "Audio/WaveFormatEx.h"
#include "Math/Vector3.h"

#include <cstdint>
#include <memory>
#include <string>

namespace zv::detail {

// What the output device reports of itself.
struct AudioDeviceDetails
{
    std::string deviceId;
    std::string displayName;
    int role = 0;
    uint32_t channelMask = 0;
    WaveFormatEx outputFormat{};
};

// One point of a distance curve: normalised distance and setting.
struct AudioCurvePoint
{
    float distance;
    float setting;
};

struct Audio3DListener
{
    Vector3 front{0.0f, 0.0f, 1.0f};
    Vector3 top{0.0f, 1.0f, 0.0f};
    Vector3 position;
    Vector3 velocity;
};

// The emitter of one calculation, in the 3D library's units.
struct Audio3DEmitter
{
    Vector3 front{0.0f, 0.0f, 1.0f};
    Vector3 top{0.0f, 1.0f, 0.0f};
    Vector3 position;
    Vector3 velocity;
    float innerRadius = 0.0f;
    float innerRadiusAngle = 0.0f;
    uint32_t channelCount = 1;
    float channelRadius = 0.0f;
    const float* channelAzimuths = nullptr;
    const AudioCurvePoint* volumeCurve = nullptr;
    uint32_t volumeCurvePoints = 0;
    const AudioCurvePoint* lfeCurve = nullptr;
    uint32_t lfeCurvePoints = 0;
    const AudioCurvePoint* reverbCurve = nullptr;
    uint32_t reverbCurvePoints = 0;
    float curveDistanceScaler = 1.0f;
    float dopplerScaler = 1.0f;
    // The cone: with both angles 0 the outer values apply everywhere.
    float coneOuterVolume = 1.0f;
    float coneOuterLowPass = 1.0f;
    float coneOuterReverb = 1.0f;
};

struct Audio3DResult
{
    float* matrix = nullptr;  // sourceChannels × destinationChannels
    uint32_t sourceChannels = 0;
    uint32_t destinationChannels = 0;
    float dopplerFactor = 1.0f;
};

// The XAudio2-shaped engine with its mastering voice and its 3D library,
// as the device drives it. Made started; destroying it destroys the
// mastering voice and stops and releases the engine.
class IAudioVoiceEngine
{
public:
    static constexpr uint32_t Calculate3DFlags = 0x3D;  // matrix, low-pass, reverb, Doppler
    static constexpr float SpeedOfSound = 343.5f;
    // What a source voice takes, on both engines.
    static constexpr uint32_t MaxChannels = 64;
    static constexpr uint32_t MinSampleRate = 1000;
    static constexpr uint32_t MaxSampleRate = 200000;

    virtual ~IAudioVoiceEngine() = default;

    // False when the details cannot be read.
    virtual bool GetDeviceDetails(AudioDeviceDetails* details) = 0;
    // A voice that feeds the mastering voice; flushed, not started. An
    // extensible format is read whole (WaveFormatExtensible). A format that
    // AudioUtils::CheckVoiceFormat refuses raises its
    // zv::InvalidFormatException and never reaches the engine.
    virtual std::unique_ptr<IAudioSourceVoice> CreateSourceVoice(const WaveFormatEx& format,
                                                                 float maxFrequencyRatio) = 0;
    virtual void Initialize3D(uint32_t channelMask, float speedOfSound) = 0;
    virtual void Calculate3D(const Audio3DListener& listener, const Audio3DEmitter& emitter, uint32_t flags,
                             Audio3DResult* result) = 0;
};

}  // namespace zv::detail
