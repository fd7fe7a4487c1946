#pragma once

#include "Audio/IAudioVoiceEngine.h"
#include "Math/Vector3.h"

#include <cstdint>
#include <vector>

namespace zv::detail {

// The 3D state of one player for a source of N channels: where the sound
// is, how far it carries, and the last calculation's panning and Doppler.
class EmitterState
{
public:
    // The curves every emitter shares, over normalised distance.
    static const AudioCurvePoint VolumeCurve[2];
    static const AudioCurvePoint LfeCurve[3];
    static const AudioCurvePoint ReverbCurve[3];
    // The sound's own default, until the sound hands over its value.
    static constexpr float DefaultDistance = 100.0f;

    explicit EmitterState(uint32_t channelCount);

    Vector3 position;
    Vector3 velocity;
    float distance = DefaultDistance;

    uint32_t GetChannelCount() const { return mEmitter.channelCount; }
    Audio3DEmitter& GetEmitter() { return mEmitter; }
    // Sized by the device's channel count before each calculation.
    Audio3DResult& PrepareResult(uint32_t destinationChannels);
    const Audio3DResult& GetResult() const { return mResult; }
    const std::vector<float>& GetMatrix() const { return mMatrix; }

private:
    Audio3DEmitter mEmitter;
    std::vector<float> mAzimuths;
    Audio3DResult mResult;
    std::vector<float> mMatrix;
};

}  // namespace zv::detail
