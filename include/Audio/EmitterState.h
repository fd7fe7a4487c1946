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

    const Vector3& GetPosition() const { return mPosition; }
    void SetPosition(const Vector3& position) { mPosition = position; }
    const Vector3& GetVelocity() const { return mVelocity; }
    void SetVelocity(const Vector3& velocity) { mVelocity = velocity; }
    // The maximum audible distance in world units.
    float GetDistance() const { return mDistance; }
    void SetDistance(float distance) { mDistance = distance; }

    uint32_t GetChannelCount() const { return mEmitter.channelCount; }
    Audio3DEmitter& GetEmitter() { return mEmitter; }
    // Sized by the device's channel count before each calculation.
    Audio3DResult& PrepareResult(uint32_t destinationChannels);
    const Audio3DResult& GetResult() const { return mResult; }
    const std::vector<float>& GetMatrix() const { return mMatrix; }

private:
    Vector3 mPosition;
    Vector3 mVelocity;
    float mDistance = DefaultDistance;
    Audio3DEmitter mEmitter;
    std::vector<float> mAzimuths;
    Audio3DResult mResult;
    std::vector<float> mMatrix;
};

}  // namespace zv::detail
