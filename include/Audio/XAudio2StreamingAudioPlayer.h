#pragma once

#include "Audio/XAudio2AudioPlayerBase.h"
#include "Threading/Mutex.h"

#include <cstdint>
#include <vector>

namespace zv::detail {

// Plays a source through two PCM buffers of one second, refilled in turn as
// the voice finishes them; loops by cutting and rewinding the stream.
class XAudio2StreamingAudioPlayer : public XAudio2AudioPlayerBase
{
public:
    // Whatever the header declares, a buffer never exceeds this.
    static constexpr uint32_t MaxBufferSize = 8u * 1024u * 1024u;

    explicit XAudio2StreamingAudioPlayer(XAudio2AudioDevice* device) : XAudio2AudioPlayerBase(device) {}
    // The voice goes before the buffers it reads.
    ~XAudio2StreamingAudioPlayer() override;

    void Initialize(AudioStream* stream, bool enable3D) override;
    void Play() override;
    bool Polling() override;

    uint32_t GetBufferSize() const { return mBufferSize; }

private:
    void Refill();

    Mutex mLock;  // guards the refill below
    std::vector<uint8_t> mFrontBuffer;
    std::vector<uint8_t> mBackBuffer;  // the next one filled
    uint32_t mBufferSize = 0;
    uint32_t mReadPosition = 0;
    uint32_t mLoopStartOffset = 0;
    uint32_t mLoopStartReadPosition = 0;
    // PCM bytes before the buffer holding the loop begin: the read position
    // counts source bytes, which are not PCM bytes for compressed sources.
    uint32_t mLoopStartWritePosition = 0;
    uint32_t mEndPosition = 0;
    uint32_t mWritePosition = 0;
    bool mEndReached = false;
    bool mLoopStartFound = false;
};

}  // namespace zv::detail
