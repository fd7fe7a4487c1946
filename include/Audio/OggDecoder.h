#pragma once

#include "Audio/AudioDecoder.h"
#include "Base/RefPtr.h"
#include "IO/Stream.h"
#include "Threading/Mutex.h"

#include <cstdint>
#include <memory>

namespace zv::detail {

// Ogg Vorbis through vorbisfile over the engine's stream, always to 16-bit
// signed little-endian PCM. The only PCM decoder whose files carry a loop:
// the "LOOPSTART" and "LOOPLENGTH" comments, in samples.
class OggDecoder : public AudioDecoder
{
public:
    OggDecoder();
    ~OggDecoder() override;

    // zv::ArgumentException for a null stream; zv::InvalidFormatException
    // for a stream that is no Ogg Vorbis, whose headers are damaged or
    // cannot be set up for decoding, whose length is unknown, whose chained
    // parts differ in rate or channels, or whose PCM would not fit 32 bits.
    // The length is the file's claim, cut to what its packets can give. An
    // exception of the stream itself is raised again as it is.
    void Create(Stream* stream) override;
    SourceFormat GetSourceFormat() const override { return SourceFormat::Ogg; }
    const WaveFormatEx* GetWaveFormat() const override { return &mWaveFormat; }
    uint32_t GetSourceDataSize() const override { return mPCMSize; }
    uint32_t GetTotalUnits() const override { return mTotalUnits; }
    uint8_t* GetOnmemoryPCMBuffer() const override { return mOnmemoryPCMBuffer.get(); }
    uint32_t GetOnmemoryPCMBufferSize() const override { return mPCMSize; }
    uint32_t GetBytesPerSec() const override { return mWaveFormat.nAvgBytesPerSec; }
    void GetLoopState(uint32_t* begin, uint32_t* length) const override;
    // Damaged data past the headers end the fill early; the rest stays
    // silent.
    void FillOnmemoryBuffer() override;
    // Starts at the sample frame holding position; damaged data end the read
    // early and the rest of the buffer stays silent.
    void Read(uint32_t position, void* buffer, uint32_t bufferSize, uint32_t* outReadSize,
              uint32_t* outWriteSize) override;
    void Reset() override {}

    // Reads a loop comment's value: at most 19 characters, leading spaces
    // and a sign allowed, up to the first non-digit. Negative values and
    // values beyond 32 bits mean no loop point (0).
    static int32_t ParseLoopValue(const char* text, size_t length);

private:
    struct VorbisState;

    void ReadLoopComments();
    uint64_t CountProducibleSamples();
    void CheckDecodable();

    RefPtr<Stream> mStream;  // guarded by mLock after Create; null after the fill
    WaveFormatEx mWaveFormat{};
    uint32_t mPCMSize = 0;
    std::unique_ptr<uint8_t[]> mOnmemoryPCMBuffer;  // guarded by mLock
    uint32_t mTotalUnits = 0;
    Mutex mLock;
    std::unique_ptr<VorbisState> mVorbis;  // guarded by mLock after Create
    int32_t mLoopStart = 0;
    int32_t mLoopLength = 0;
};

}  // namespace zv::detail
