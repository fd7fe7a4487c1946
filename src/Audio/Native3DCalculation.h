/*
 * Run copies one listener and one emitter into zeroed native records on the stack, passes them to
 * the callable and keeps the Doppler factor it leaves. The azimuths and curve points go through
 * member vectors, whose storage is reused from call to call. Each Run overwrites those members, so
 * two Runs on one object must not overlap.
 */
#pragma once

#include "Audio/IAudioVoiceEngine.h"

#include <cstdint>
#include <vector>

namespace zv::detail {

// Fills the 3D library's own listener, emitter and DSP records from the
// engine's and reads the results back. X3DAudio and F3DAudio share these
// records field for field; each platform folder instantiates this with its
// own types.
template <typename TTypes>
class Native3DCalculation
{
public:
    using Vector = typename TTypes::Vector;

    // calculate(listener*, emitter*, flags, dsp*) calls the library.
    template <typename TCalculate>
    void Run(TCalculate&& calculate, const Audio3DListener& listener, const Audio3DEmitter& emitter, uint32_t flags,
             Audio3DResult* result)
    {
        typename TTypes::Listener nativeListener{};
        nativeListener.OrientFront = ToNative(listener.front);
        nativeListener.OrientTop = ToNative(listener.top);
        nativeListener.Position = ToNative(listener.position);
        nativeListener.Velocity = ToNative(listener.velocity);
        nativeListener.pCone = nullptr;

        // Cone fields not set here stay zero. The emitter record points at this local, so that
        // pointer is good only until Run returns.
        typename TTypes::Cone cone{};
        cone.OuterVolume = emitter.coneOuterVolume;
        cone.OuterLPF = emitter.coneOuterLowPass;
        cone.OuterReverb = emitter.coneOuterReverb;
        // The copy reads channelCount floats, so channelAzimuths must hold at least that many;
        // null works only with a count of zero.
        mAzimuths.assign(emitter.channelAzimuths, emitter.channelAzimuths + emitter.channelCount);
        SetCurve(mVolume, emitter.volumeCurve, emitter.volumeCurvePoints);
        SetCurve(mLfe, emitter.lfeCurve, emitter.lfeCurvePoints);
        SetCurve(mReverb, emitter.reverbCurve, emitter.reverbCurvePoints);

        typename TTypes::Emitter nativeEmitter{};
        nativeEmitter.pCone = &cone;
        nativeEmitter.OrientFront = ToNative(emitter.front);
        nativeEmitter.OrientTop = ToNative(emitter.top);
        nativeEmitter.Position = ToNative(emitter.position);
        nativeEmitter.Velocity = ToNative(emitter.velocity);
        nativeEmitter.InnerRadius = emitter.innerRadius;
        nativeEmitter.InnerRadiusAngle = emitter.innerRadiusAngle;
        nativeEmitter.ChannelCount = emitter.channelCount;
        nativeEmitter.ChannelRadius = emitter.channelRadius;
        nativeEmitter.pChannelAzimuths = mAzimuths.data();
        // A curve without points goes in as null, not as a record with a zero count; X3DAudio then
        // uses its default curve.
        nativeEmitter.pVolumeCurve = mVolume.points.empty() ? nullptr : &mVolume.curve;
        nativeEmitter.pLFECurve = mLfe.points.empty() ? nullptr : &mLfe.curve;
        nativeEmitter.pLPFDirectCurve = nullptr;
        nativeEmitter.pLPFReverbCurve = nullptr;
        nativeEmitter.pReverbCurve = mReverb.points.empty() ? nullptr : &mReverb.curve;
        nativeEmitter.CurveDistanceScaler = emitter.curveDistanceScaler;
        nativeEmitter.DopplerScaler = emitter.dopplerScaler;

        typename TTypes::DspSettings dsp{};
        // The matrix is written straight into the caller's memory, which needs a float for each
        // source and destination pair: 2 channels into 6 take 12.
        dsp.pMatrixCoefficients = result->matrix;
        dsp.pDelayTimes = nullptr;
        dsp.SrcChannelCount = result->sourceChannels;
        dsp.DstChannelCount = result->destinationChannels;
        calculate(&nativeListener, &nativeEmitter, flags, &dsp);
        // Since dsp starts zeroed, a calculation that leaves DopplerFactor alone gives 0 here, not
        // 1.
        result->dopplerFactor = dsp.DopplerFactor;
    }

private:
    // The vector owns the points and the native record only points into it, so a copied Curve
    // would still refer to the original's points.
    struct Curve
    {
        std::vector<typename TTypes::CurvePoint> points;
        typename TTypes::Curve curve{};
    };

    static Vector ToNative(const Vector3& v)
    {
        Vector native{};
        native.x = v.X;
        native.y = v.Y;
        native.z = v.Z;
        return native;
    }

    static void SetCurve(Curve& target, const AudioCurvePoint* points, uint32_t count)
    {
        // Null points count as an empty curve, whatever the count says.
        target.points.resize(points != nullptr ? count : 0);
        for (size_t i = 0; i < target.points.size(); ++i) {
            target.points[i].Distance = points[i].distance;
            target.points[i].DSPSetting = points[i].setting;
        }
        // Taken after the resize, which may move the storage.
        target.curve.pPoints = target.points.data();
        target.curve.PointCount = static_cast<uint32_t>(target.points.size());
    }

    std::vector<float> mAzimuths;
    Curve mVolume;
    Curve mLfe;
    Curve mReverb;
};

}  // namespace zv::detail
