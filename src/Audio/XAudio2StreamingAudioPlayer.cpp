/*
 * Streams a sound through two PCM buffers that take turns between decoder and voice. Play rewinds
 * the decoder, fills and submits the first buffer, starts the voice and polls once to queue the
 * second; later calls to Polling refill whenever fewer than two are queued. Read positions count
 * bytes of source data and write positions count bytes of decoded PCM, and mLock guards both.
 * Loops are made by trimming buffers and moving the read position back, not by the voice.
 */
#include "Audio/XAudio2StreamingAudioPlayer.h"

#include "Audio/AudioDecoder.h"
#include "Base/Exception.h"
#include "Threading/MutexScopedLock.h"

#include <utility>

namespace zv::detail {

XAudio2StreamingAudioPlayer::~XAudio2StreamingAudioPlayer()
{
    // The base would destroy the voice only after these members are gone,
    // while the mixer may still be reading them.
    DestroyVoice();
}

void XAudio2StreamingAudioPlayer::Initialize(AudioStream* stream, bool enable3D)
{
    XAudio2AudioPlayerBase::Initialize(stream, enable3D);
    // One second by the format itself: the declared bytes per second of a
    // header can be anything.
    const WaveFormatEx* format = GetAudioDecoder()->GetWaveFormat();
    const uint64_t second = static_cast<uint64_t>(format->nSamplesPerSec) * format->nBlockAlign;
    // Past this check the block align is not zero, so the remainders taken here and in Refill
    // never divide by zero.
    if (second == 0) {
        ZV_THROW(InvalidFormatException("the PCM format has no samples"));
    }
    uint64_t size = second < MaxBufferSize ? second : MaxBufferSize;
    // Whole frames only. If one frame is larger than MaxBufferSize this leaves 0, and the buffer
    // is then made exactly one frame long.
    size -= size % format->nBlockAlign;
    if (size == 0) {
        size = format->nBlockAlign;
    }
    mBufferSize = static_cast<uint32_t>(size);
    mFrontBuffer.assign(mBufferSize, 0);
    mBackBuffer.assign(mBufferSize, 0);
}

void XAudio2StreamingAudioPlayer::Play()
{
    CreateVoice();
    AudioDecoder* decoder = GetAudioDecoder();
    decoder->Reset();
    {
        MutexScopedLock lock(mLock);
        mReadPosition = 0;
        mEndPosition = decoder->GetSourceDataSize();
        mWritePosition = 0;
        mLoopStartReadPosition = 0;
        mLoopStartWritePosition = 0;
        mLoopStartOffset = 0;
        mEndReached = false;
        mLoopStartFound = false;
    }
    // Refill takes mLock itself, so the block above ends first. It runs before StartVoice so that
    // the voice starts with data queued.
    Refill();
    StartVoice();
    Polling();
}

void XAudio2StreamingAudioPlayer::Refill()
{
    MutexScopedLock lock(mLock);
    AudioDecoder* decoder = GetAudioDecoder();
    uint32_t consumed = 0;
    uint32_t written = 0;
    decoder->Read(mReadPosition, mBackBuffer.data(), mBufferSize, &consumed, &written);
    if (written > mBufferSize) {
        written = mBufferSize;
    }
    // The voice takes whole frames only; a torn last frame is dropped.
    const uint32_t blockAlign = decoder->GetWaveFormat()->nBlockAlign;
    written -= written % blockAlign;
    if (written == 0) {
        // Nothing more comes from here (the data end earlier than declared):
        // the stream ends or wraps at this point. An empty buffer is never
        // submitted.
        mEndPosition = mReadPosition;
        if (!IsLoopEnabled()) {
            mEndReached = true;
        }
        return;
    }
    // Where this buffer begins, kept from before the advance; the loop start is recorded with
    // these values.
    const uint32_t bufferReadPosition = mReadPosition;
    const uint32_t bufferWritePosition = mWritePosition;
    mReadPosition += consumed;
    mWritePosition += written;
    const uint8_t* data = mBackBuffer.data();
    uint32_t length = written;

    const WaveFormatEx* format = decoder->GetWaveFormat();
    const uint64_t frame = static_cast<uint64_t>(format->nChannels) * format->wBitsPerSample / 8;
    if (IsLoopEnabled()) {
        const uint64_t loopBeginBytes = static_cast<uint64_t>(GetLoopBegin()) * frame;
        const uint64_t loopEndBytes = (static_cast<uint64_t>(GetLoopBegin()) + GetLoopLength()) * frame;
        if (GetLoopBegin() == 0 && GetLoopLength() == 0) {
            mLoopStartReadPosition = 0;
            mLoopStartWritePosition = 0;
            mEndPosition = decoder->GetSourceDataSize();
        } else if (mLoopStartFound && bufferReadPosition == mLoopStartReadPosition) {
            const uint32_t skip = mLoopStartOffset < length ? mLoopStartOffset : length;
            data += skip;
            length -= skip;
        } else if (GetLoopBegin() > 0 && !mLoopStartFound && mWritePosition > loopBeginBytes) {
            mLoopStartReadPosition = bufferReadPosition;
            mLoopStartWritePosition = bufferWritePosition;
            mLoopStartOffset = static_cast<uint32_t>(loopBeginBytes - bufferWritePosition);
            mLoopStartFound = true;
            // The first pass plays the buffer whole, its head included.
        }
        // Continuing that example with a loop length of 50000, the end lies at byte 400000. The
        // third buffer reaches 529200, so 129200 bytes are cut and 47200 remain. Pulling
        // mEndPosition in makes the next refilling poll wrap, and the write position goes back to
        // match. A buffer wholly past the end gets length 0 and is not submitted.
        if (GetLoopLength() > 0 && mWritePosition > loopEndBytes) {
            mEndPosition = mReadPosition;
            const uint64_t excess = mWritePosition - loopEndBytes;
            length = excess < length ? static_cast<uint32_t>(length - excess) : 0;
            mWritePosition = mLoopStartWritePosition;
        }
    }

    if (length > 0) {
        AudioVoiceBuffer buffer;
        buffer.data = data;
        buffer.bytes = length;
        buffer.endOfStream = !IsLoopEnabled() && mReadPosition >= mEndPosition;
        GetSourceVoice()->SubmitSourceBuffer(buffer);
        // The buffer just submitted becomes the front one and must stay untouched while queued.
        // The next decode goes into the other, which is free because Polling refills only with
        // fewer than two queued.
        std::swap(mFrontBuffer, mBackBuffer);
    }
}

bool XAudio2StreamingAudioPlayer::Polling()
{
    IAudioSourceVoice* voice = GetSourceVoice();
    if (voice == nullptr || !IsPlaying()) {
        return false;
    }
    if (IsPaused()) {
        return true;
    }
    const uint32_t queued = voice->GetState().buffersQueued;
    if (!mEndReached && queued < 2) {
        bool refill = true;
        {
            MutexScopedLock lock(mLock);
            if (mReadPosition >= mEndPosition) {
                if (IsLoopEnabled()) {
                    mReadPosition = mLoopStartReadPosition;
                    // Refill may have pulled the end in to the loop end, so the full size is
                    // restored for the next pass.
                    mEndPosition = GetAudioDecoder()->GetSourceDataSize();
                } else {
                    mEndReached = true;
                    refill = false;
                }
            }
        }
        if (refill) {
            Refill();
        }
    }
    // The count was taken before the refill, but it still holds: when mEndReached gets set in this
    // poll, no buffer was submitted.
    if (!IsLoopEnabled() && mEndReached && queued == 0) {
        Stop();
        return false;
    }
    Update3D();
    return true;
}

}  // namespace zv::detail
