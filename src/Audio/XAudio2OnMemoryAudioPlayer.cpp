/*
 * Plays a sound whose PCM is decoded whole at Initialize and submitted as a single buffer. Play
 * builds the voice, hands over the decoder's memory with an optional endless loop range, and
 * starts it; Polling then notices the end and refreshes the 3D state.
 */
#include "Audio/XAudio2OnMemoryAudioPlayer.h"

#include "Audio/AudioDecoder.h"

namespace zv::detail {

void XAudio2OnMemoryAudioPlayer::Initialize(AudioStream* stream, bool enable3D)
{
    XAudio2AudioPlayerBase::Initialize(stream, enable3D);
    GetAudioDecoder()->FillOnmemoryBuffer();
}

void XAudio2OnMemoryAudioPlayer::Play()
{
    CreateVoice();
    AudioDecoder* decoder = GetAudioDecoder();
    AudioVoiceBuffer buffer;
    buffer.endOfStream = true;
    buffer.bytes = decoder->GetOnmemoryPCMBufferSize();
    buffer.data = decoder->GetOnmemoryPCMBuffer();
    if (IsLoopEnabled()) {
        // A range past the data would be refused by the voice: it is kept
        // inside the data, and one that begins outside loops the whole.
        const uint32_t blockAlign = decoder->GetWaveFormat()->nBlockAlign;
        // Loop positions count frames: 4000 bytes at a block align of 4 give 1000. A loop from 900
        // with length 300 is then cut to 100, and one from 1200 becomes 0 and 0.
        const uint32_t total = blockAlign != 0 ? buffer.bytes / blockAlign : 0;
        uint32_t begin = GetLoopBegin();
        uint32_t length = GetLoopLength();
        if (begin >= total) {
            begin = 0;
            length = 0;
        } else if (length > total - begin) {
            length = total - begin;
        }
        buffer.loopBegin = begin;
        buffer.loopLength = length;
        buffer.loopCount = IAudioSourceVoice::LoopInfinite;
    }
    GetSourceVoice()->SubmitSourceBuffer(buffer);
    StartVoice();
    Polling();
}

bool XAudio2OnMemoryAudioPlayer::Polling()
{
    IAudioSourceVoice* voice = GetSourceVoice();
    if (voice == nullptr || !IsPlaying()) {
        return false;
    }
    if (IsPaused()) {
        return true;
    }
    // An endlessly looping buffer stays queued, so an empty queue marks the end only when looping
    // is off.
    if (!IsLoopEnabled() && voice->GetState().buffersQueued == 0) {
        Stop();
        return false;
    }
    Update3D();
    return true;
}

}  // namespace zv::detail
