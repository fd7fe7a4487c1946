/*
 * Drives one mixer voice for an audio player and holds what its subclasses share. CreateVoice
 * makes a fresh voice in the decoder's format, the subclass then submits its PCM, and StartVoice
 * applies volume and pitch and sets the voice going, so the three steps must run in that order. A
 * null mVoice means nothing is loaded, and a null mEmitter means the player is not in 3D; most
 * calls turn into no-ops in those states.
 */
#include "Audio/XAudio2AudioPlayerBase.h"

#include "Audio/AudioDecoder.h"
#include "Audio/AudioUtils.h"
#include "Audio/EmitterState.h"
#include "Audio/XAudio2AudioDevice.h"
#include "Base/Exception.h"

namespace zv::detail {

namespace {

constexpr float MaxFrequencyRatio = 2.0f;

}  // namespace

XAudio2AudioPlayerBase::XAudio2AudioPlayerBase(XAudio2AudioDevice* device)
    : AudioPlayer(device), mXAudio2Device(device)
{
}

XAudio2AudioPlayerBase::~XAudio2AudioPlayerBase()
{
    DestroyVoice();
}

// Flushing may throw, yet this is called from destructors, so Exception is swallowed and the voice
// is released either way. A second call finds mVoice null and does nothing, which lets a subclass
// call it ahead of the base destructor.
void XAudio2AudioPlayerBase::DestroyVoice() noexcept
{
    if (mVoice) {
        try {
            mVoice->Stop();
            mVoice->FlushSourceBuffers();
        } catch (const Exception&) {
            // The voice is destroyed all the same.
        }
        mVoice.reset();
    }
}

void XAudio2AudioPlayerBase::Initialize(AudioStream* stream, bool enable3D)
{
    AudioPlayer::Initialize(stream, enable3D);
    const WaveFormatEx* format = GetAudioDecoder() != nullptr ? GetAudioDecoder()->GetWaveFormat() : nullptr;
    // The base initialisation has to run first, since it supplies the decoder. Refusing a missing
    // format here lets CreateVoice dereference it later without a test.
    if (format == nullptr) {
        ZV_THROW(InvalidFormatException("the source gives no PCM"));
    }
    if (enable3D) {
        mEmitter = std::make_unique<EmitterState>(format->nChannels);
    }
}

void XAudio2AudioPlayerBase::SetVolume(float volume)
{
    AudioPlayer::SetVolume(volume);
    // Without a voice the value is only stored; StartVoice hands it over later.
    if (mVoice) {
        mVoice->SetVolume(GetVolume());
    }
}

void XAudio2AudioPlayerBase::SetPitch(float pitch)
{
    AudioPlayer::SetPitch(pitch);
    if (mVoice) {
        mVoice->SetFrequencyRatio(GetPitch());
    }
}

void XAudio2AudioPlayerBase::Stop()
{
    if (mVoice) {
        mVoice->Stop();
        mVoice->FlushSourceBuffers();
        mVoice.reset();
    }
    SetPlaying(false);
    SetPaused(false);
}

void XAudio2AudioPlayerBase::Pause(bool isPause)
{
    if (!mVoice || !IsPlaying()) {
        return;
    }
    if (isPause && !IsPaused()) {
        // The queue is not flushed here, unlike in Stop, so Start can go on with the buffers still
        // queued.
        mVoice->Stop();
        SetPaused(true);
    } else if (!isPause && IsPaused()) {
        mVoice->Start();
        SetPaused(false);
    }
}

uint64_t XAudio2AudioPlayerBase::GetPlayedSamples() const
{
    return mVoice ? mVoice->GetState().samplesPlayed : 0;
}

void XAudio2AudioPlayerBase::SetPosition(const Vector3& position)
{
    if (mEmitter) {
        mEmitter->SetPosition(position);
    }
}

Vector3 XAudio2AudioPlayerBase::GetPosition() const
{
    return mEmitter ? mEmitter->GetPosition() : Vector3::Zero;
}

void XAudio2AudioPlayerBase::SetVelocity(const Vector3& velocity)
{
    if (mEmitter) {
        mEmitter->SetVelocity(velocity);
    }
}

void XAudio2AudioPlayerBase::SetEmitterDistance(float distance)
{
    if (mEmitter) {
        mEmitter->SetDistance(distance);
    }
}

float XAudio2AudioPlayerBase::GetEmitterDistance() const
{
    return mEmitter ? mEmitter->GetDistance() : 0.0f;
}

void XAudio2AudioPlayerBase::CreateVoice()
{
    // Releases the voice of an earlier Play and clears both flags before the new one is made.
    Stop();
    WaveFormatExtensible format;
    AudioUtils::CopyWaveFormat(*GetAudioDecoder()->GetWaveFormat(), &format);
    mVoice = mXAudio2Device->GetVoiceEngine()->CreateSourceVoice(format.Format, MaxFrequencyRatio);
    mVoice->FlushSourceBuffers();
}

void XAudio2AudioPlayerBase::StartVoice()
{
    mVoice->SetVolume(GetVolume());
    mVoice->SetFrequencyRatio(GetPitch());
    mVoice->Start();
    SetPlaying(true);
    SetPaused(false);
}

void XAudio2AudioPlayerBase::Update3D()
{
    if (!mEmitter || !mVoice) {
        return;
    }
    // The device writes its result into the emitter, so it has to run before GetResult is read.
    mXAudio2Device->CalcEmitterState(mEmitter.get());
    const Audio3DResult& result = mEmitter->GetResult();
    // The voice was made for ratios up to MaxFrequencyRatio.
    const float ratio = result.dopplerFactor * GetPitch();
    // With a Doppler factor of 1.5 and a pitch of 1.5 the ratio would be 2.25, and 2.0 is set
    // instead.
    mVoice->SetFrequencyRatio(ratio > MaxFrequencyRatio ? MaxFrequencyRatio : ratio);
    mVoice->SetOutputMatrix(result.sourceChannels, result.destinationChannels, result.matrix);
}

}  // namespace zv::detail
