/*
 * Connects the game-side listener, emitters and players to a voice engine obtained from a
 * replaceable creator. Initialize must succeed before players can be created; it also fixes the
 * output channel count that sizes every 3D result. After that, Update takes a scaled snapshot of
 * the shared listener, and CalcEmitterState combines it with one emitter. Both apply the same
 * distance factor, so a change of unit reaches listener and emitters only as each is next
 * processed.
 */
#include "Audio/XAudio2AudioDevice.h"

#include "Audio/EmitterState.h"
#include "Audio/XAudio2OnMemoryAudioPlayer.h"
#include "Audio/XAudio2StreamingAudioPlayer.h"
#include "Base/Exception.h"
#include "Base/Logger.h"
#include "PlatformAudioVoiceEngine.h"
#include "Threading/MutexScopedLock.h"

#include <cfloat>
#include <cmath>

namespace zv::detail {

namespace {

// Used when the device cannot tell its format.
constexpr uint32_t FallbackChannels = 2;
constexpr uint32_t FallbackChannelMask = 0x3;  // front left, front right

Vector3 Scaled(const Vector3& v, float factor)
{
    return Vector3(v.X * factor, v.Y * factor, v.Z * factor);
}

void LogDetails(const AudioDeviceDetails& details)
{
    const WaveFormatEx& format = details.outputFormat;
    Logger::WriteLine(Logger::Info, "    DeviceID    : %s", details.deviceId.c_str());
    Logger::WriteLine(Logger::Info, "    DisplayName : %s", details.displayName.c_str());
    Logger::WriteLine(Logger::Info, "    Role        : %d", details.role);
    Logger::WriteLine(Logger::Info, "    OutputFormat ( WAVEFORMATEX )");
    Logger::WriteLine(Logger::Info, "        Format ID       : %hu", format.wFormatTag);
    Logger::WriteLine(Logger::Info, "        Channels        : %hu", format.nChannels);
    // The cast makes the argument match %lu, as unsigned long is not 32 bits wide on every
    // platform.
    Logger::WriteLine(Logger::Info, "        SamplesPerSec   : %lu", static_cast<unsigned long>(format.nSamplesPerSec));
    Logger::WriteLine(Logger::Info, "        AvgBytesPerSec  : %lu", static_cast<unsigned long>(format.nAvgBytesPerSec));
    Logger::WriteLine(Logger::Info, "        BlockAlign      : %hu", format.nBlockAlign);
    Logger::WriteLine(Logger::Info, "        BitsPerSample   : %hu", format.wBitsPerSample);
    Logger::WriteLine(Logger::Info, "        ExtraSize       : %hu", format.cbSize);
}

}  // namespace

// An empty creator selects the platform's engine. Nothing is opened until Initialize calls it.
XAudio2AudioDevice::XAudio2AudioDevice(EngineCreator creator)
    : mCreator(creator ? std::move(creator) : EngineCreator(&CreatePlatformAudioVoiceEngine))
{
}

XAudio2AudioDevice::~XAudio2AudioDevice() = default;

// False means that no engine could be created; the device then stays without one,
// CreateAudioPlayer throws and CalcEmitterState does nothing.
bool XAudio2AudioDevice::Initialize()
{
    mEngine = mCreator();
    if (!mEngine) {
        return false;
    }
    Logger::WriteLine(Logger::Info, "get XAudio2AudioDevice information...");
    AudioDeviceDetails details;
    uint32_t channelMask = FallbackChannelMask;
    mOutputChannels = FallbackChannels;
    if (mEngine->GetDeviceDetails(&details)) {
        LogDetails(details);
        // Count and mask are taken together or not at all: a format with zero channels keeps the
        // fallback pair of 2 and 0x3, so the two cannot disagree.
        if (details.outputFormat.nChannels != 0) {
            mOutputChannels = details.outputFormat.nChannels;
            channelMask = details.channelMask;
        }
    } else {
        Logger::WriteLine(Logger::Info, "failed to get information.");
    }
    mEngine->Initialize3D(channelMask, IAudioVoiceEngine::SpeedOfSound);
    mListener = Audio3DListener();
    return true;
}

// An unsupported mode throws before any player exists. The player is initialised with the stream
// before it is handed out, so the caller does not see an uninitialised one.
RefPtr<AudioPlayer> XAudio2AudioDevice::CreateAudioPlayer(AudioStream* stream, bool enable3D, SoundPlayingMode mode)
{
    if (!mEngine) {
        ZV_THROW(InvalidOperationException("the audio device is not initialised"));
    }
    RefPtr<XAudio2AudioPlayerBase> player;
    switch (mode) {
    case SoundPlayingMode::OnMemory:
        player = NewObject<XAudio2OnMemoryAudioPlayer>(this);
        break;
    case SoundPlayingMode::Streaming:
        player = NewObject<XAudio2StreamingAudioPlayer>(this);
        break;
    default:
        ZV_THROW(ArgumentException("the device plays on-memory and streaming sounds only"));
    }
    player->Initialize(stream, enable3D);
    return RefPtr<AudioPlayer>(player.Get(), true);
}

// The lock covers only the copy, which keeps the four vectors consistent with each other. The
// stored listener is written outside it, so this must not run at the same time as
// CalcEmitterState.
void XAudio2AudioDevice::Update()
{
    SoundListenerData data;
    {
        MutexScopedLock lock(GetSoundListenerLock());
        data = GetSoundListenerData();
    }
    // Directions carry no length unit and are left unscaled.
    mListener.front = data.direction;
    mListener.top = data.upDirection;
    // Read once, so that position and velocity use the same factor even if another thread changes
    // it in between.
    const float factor = mDistanceFactor.load();
    mListener.position = Scaled(data.position, factor);
    mListener.velocity = Scaled(data.velocity, factor);
}

void XAudio2AudioDevice::SetMetreUnitDistance(float metresPerUnit)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, is refused
    // along with zero and negative values.
    if (!(metresPerUnit > 0.0f) || std::isinf(metresPerUnit)) {
        ZV_THROW(ArgumentException("metresPerUnit must be a positive finite number"));
    }
    // Stored as a reciprocal so that later calls only multiply: an argument of 100 gives 0.01, and
    // a coordinate of 250 becomes 2.5.
    mDistanceFactor.store(1.0f / metresPerUnit);
}

// Uses the listener from the latest Update, so Update should come first in a frame. The emitter's
// native record is refreshed in place and the outcome is written into the emitter's own result.
void XAudio2AudioDevice::CalcEmitterState(EmitterState* emitter)
{
    if (emitter == nullptr || !mEngine) {
        return;
    }
    const float factor = mDistanceFactor.load();
    Audio3DEmitter& native = emitter->GetEmitter();
    native.position = Scaled(emitter->GetPosition(), factor);
    native.velocity = Scaled(emitter->GetVelocity(), factor);
    // A distance of 0 or less, or NaN, would divide by zero in the curves.
    const float scaler = emitter->GetDistance() * factor;
    // FLT_MIN is the smallest normal positive float, so denormal values are raised to it as well.
    // A distance of 50 with a factor of 0.01 passes unchanged as 0.5.
    native.curveDistanceScaler = std::isnan(scaler) || scaler < FLT_MIN ? FLT_MIN : scaler;
    // Prepared for the device's channel count before the calculation writes to it.
    Audio3DResult& result = emitter->PrepareResult(mOutputChannels);
    mEngine->Calculate3D(mListener, native, IAudioVoiceEngine::Calculate3DFlags, &result);
}

}  // namespace zv::detail
