#pragma once

#include <cstdint>

namespace zv::detail {

// One buffer handed to a source voice. The bytes stay with the caller until
// the voice has played them.
struct AudioVoiceBuffer
{
    const uint8_t* data = nullptr;
    uint32_t bytes = 0;
    bool endOfStream = false;
    // In samples; a loop count of 0 plays once, 255 loops for ever.
    uint32_t loopBegin = 0;
    uint32_t loopLength = 0;
    uint32_t loopCount = 0;
};

struct AudioVoiceState
{
    uint32_t buffersQueued = 0;
    uint64_t samplesPlayed = 0;
};

// The calls the players make on one XAudio2-shaped source voice. Every
// failed call raises zv::COMException with its result; destroying the
// object destroys the voice.
class IAudioSourceVoice
{
public:
    static constexpr uint32_t LoopInfinite = 255;

    virtual ~IAudioSourceVoice() = default;

    virtual void Start() = 0;
    virtual void Stop() = 0;
    virtual void FlushSourceBuffers() = 0;
    virtual void SubmitSourceBuffer(const AudioVoiceBuffer& buffer) = 0;
    virtual void SetVolume(float volume) = 0;
    virtual void SetFrequencyRatio(float ratio) = 0;
    // matrix holds sourceChannels × destinationChannels gains, source-major.
    virtual void SetOutputMatrix(uint32_t sourceChannels, uint32_t destinationChannels, const float* matrix) = 0;
    virtual AudioVoiceState GetState() = 0;
};

}  // namespace zv::detail
