/*
 * Holds the part of a sound player that does not depend on the playback backend: clamped volume
 * and pitch, the loop range and the last committed state. A caller fills an AudioPlayerState, and
 * CommitPlayingState applies just the fields flagged as modified and then records them.
 * UpdatePlayingState later compares that record with what Polling reports, so a sound that ended
 * by itself reads Stopped. Initialize must come first, as it supplies the stream and its decoder.
 */
#include "Audio/AudioPlayer.h"

#include "Audio/AudioDecoder.h"
#include "Audio/AudioDevice.h"
#include "Audio/AudioStream.h"
#include "AudioValueRange.h"
#include "Base/Exception.h"

namespace zv::detail {

AudioPlayer::AudioPlayer(AudioDevice* device) : mDevice(device, true) {}

AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::Initialize(AudioStream* stream, bool)
{
    if (stream == nullptr) {
        ZV_THROW(ArgumentException("stream is null"));
    }
    mAudioStream = stream;
    mDecoder = stream->GetDecoder();
    if (mDecoder != nullptr) {
        mDecoder->GetLoopState(&mLoopBegin, &mLoopLength);
    }
}

void AudioPlayer::SetVolume(float volume)
{
    mVolume = ClampAudioValue(volume, MinVolume, MaxVolume);
}

void AudioPlayer::SetPitch(float pitch)
{
    mPitch = ClampAudioValue(pitch, MinPitch, MaxPitch);
}

void AudioPlayer::SetLoopState(uint32_t loopBegin, uint32_t loopLength)
{
    // Zero for both means that no range is given, so the decoder's loop is read again.
    // SetLoopState(0, 500) is stored as it stands, while (0, 0) falls back; without a decoder, (0,
    // 0) leaves the old range.
    if (loopBegin != 0 || loopLength != 0) {
        mLoopBegin = loopBegin;
        mLoopLength = loopLength;
    } else if (mDecoder != nullptr) {
        mDecoder->GetLoopState(&mLoopBegin, &mLoopLength);
    }
}

void AudioPlayer::CommitPlayingState(const AudioPlayerState& newState)
{
    // Settings are applied before the playing state, so that a Play started by the same commit
    // already uses the new volume, pitch and loop.
    const uint32_t flags = newState.GetModifiedFlags();
    if (flags & AudioPlayerState::Modified_Volume) {
        SetVolume(newState.GetVolume());
    }
    if (flags & AudioPlayerState::Modified_Pitch) {
        SetPitch(newState.GetPitch());
    }
    if (flags & AudioPlayerState::Modified_LoopEnabled) {
        SetLoopEnabled(newState.IsLoopEnabled());
    }
    if (flags & (AudioPlayerState::Modified_LoopBegin | AudioPlayerState::Modified_LoopLength)) {
        SetLoopState(newState.GetLoopBegin(), newState.GetLoopLength());
    }
    if (flags & AudioPlayerState::Modified_PlayingState) {
        switch (newState.GetPlayingState()) {
        case SoundPlayingState::Stopped:
            Stop();
            break;
        case SoundPlayingState::Playing:
            // A player told to pause before it ever played has nothing to
            // resume: it starts here.
            if (mAudioPlayerState.GetPlayingState() == SoundPlayingState::Paused && IsPlaying()) {
                Pause(false);
            } else {
                Play();
            }
            break;
        case SoundPlayingState::Paused:
            Pause(true);
            break;
        }
    }

    // The record is written only after the calls above return; if one of them throws, it keeps the
    // former values.
    if (flags & AudioPlayerState::Modified_Volume) {
        mAudioPlayerState.SetVolume(newState.GetVolume());
    }
    if (flags & AudioPlayerState::Modified_Pitch) {
        mAudioPlayerState.SetPitch(newState.GetPitch());
    }
    if (flags & AudioPlayerState::Modified_LoopEnabled) {
        mAudioPlayerState.SetLoopEnabled(newState.IsLoopEnabled());
    }
    if (flags & AudioPlayerState::Modified_LoopBegin) {
        mAudioPlayerState.SetLoopBegin(newState.GetLoopBegin());
    }
    if (flags & AudioPlayerState::Modified_LoopLength) {
        mAudioPlayerState.SetLoopLength(newState.GetLoopLength());
    }
    if (flags & AudioPlayerState::Modified_PlayingState) {
        mAudioPlayerState.SetPlayingState(newState.GetPlayingState());
    }
    mAudioPlayerState.SetModifiedFlags(0);
}

void AudioPlayer::UpdatePlayingState()
{
    // One paused before it ever played keeps reading Paused until resumed.
    const bool waitsForResume = mAudioPlayerState.GetPlayingState() == SoundPlayingState::Paused && !IsPlaying();
    // Polling is the left operand so that it runs on each update, even for a player waiting for
    // its resume.
    if (!Polling() && !waitsForResume) {
        mAudioPlayerState.SetPlayingState(SoundPlayingState::Stopped);
    }
}

}  // namespace zv::detail
