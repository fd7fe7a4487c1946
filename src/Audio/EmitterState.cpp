/*
 * Holds the emitter description and the output matrix for a 3D audio calculation. The constructor
 * fills in fixed settings and points the emitter at storage owned here, and PrepareResult sizes
 * the matrix before a calculation.
 */
#include "Audio/EmitterState.h"

namespace zv::detail {

const AudioCurvePoint EmitterState::VolumeCurve[2] = {{0.0f, 1.0f}, {1.0f, 0.0f}};
const AudioCurvePoint EmitterState::LfeCurve[3] = {{0.0f, 1.0f}, {0.25f, 0.0f}, {1.0f, 0.0f}};
const AudioCurvePoint EmitterState::ReverbCurve[3] = {{0.0f, 0.5f}, {0.75f, 1.0f}, {1.0f, 0.0f}};

EmitterState::EmitterState(uint32_t channelCount)
    : mAzimuths(channelCount == 0 ? 1 : channelCount, 0.0f)
{
    mEmitter.innerRadius = 2.0f;
    mEmitter.innerRadiusAngle = 0.7853982f;
    mEmitter.channelCount = static_cast<uint32_t>(mAzimuths.size());
    mEmitter.channelRadius = 1.0f;
    // The emitter keeps a raw pointer, so mAzimuths must not be resized after this.
    mEmitter.channelAzimuths = mAzimuths.data();
    mEmitter.volumeCurve = VolumeCurve;
    mEmitter.volumeCurvePoints = 2;
    mEmitter.lfeCurve = LfeCurve;
    mEmitter.lfeCurvePoints = 3;
    mEmitter.reverbCurve = ReverbCurve;
    mEmitter.reverbCurvePoints = 3;
    mEmitter.curveDistanceScaler = 10.0f;
    mEmitter.dopplerScaler = 1.0f;
    mResult.sourceChannels = mEmitter.channelCount;
}

Audio3DResult& EmitterState::PrepareResult(uint32_t destinationChannels)
{
    // One coefficient per source and destination pair: 2 source channels into 6 outputs need 12.
    // Resizing may move the storage, so the pointer is set again on each call.
    mMatrix.resize(static_cast<size_t>(mEmitter.channelCount) * destinationChannels, 0.0f);
    mResult.matrix = mMatrix.data();
    mResult.destinationChannels = destinationChannels;
    return mResult;
}

}  // namespace zv::detail
