#pragma once

#include "Audio/AudioDecoder.h"
#include "Base/RefPtr.h"
#include "IO/Stream.h"
#include "Threading/Mutex.h"

#include <cstdint>
#include <memory>

namespace zv {
class BinaryReader;
}

namespace zv::detail {

// RIFF WAVE: walks the chunks once to the format and the sample data, and
// hands the samples out as stored. The format is passed on as read, an
// extensible one with its extension; whether a voice can play it is the
// audio stream's check (AudioUtils::CheckVoiceFormat).
class WaveDecoder : public AudioDecoder
{
public:
    WaveDecoder();
    ~WaveDecoder() override;

    // zv::InvalidFormatException for a file that is no WAVE, has no data
    // chunk, or names no channels or sample size before its data;
    // zv::EndOfStreamException for truncated chunk headers. A data size
    // beyond the end of the file is cut to what the file holds.
    void Create(Stream* stream) override;
    SourceFormat GetSourceFormat() const override { return SourceFormat::Wave; }
    const WaveFormatEx* GetWaveFormat() const override { return &mWaveFormat.Format; }
    uint32_t GetSourceDataSize() const override { return mDataSize; }
    uint32_t GetTotalUnits() const override { return mTotalUnits; }
    uint8_t* GetOnmemoryPCMBuffer() const override { return mOnmemoryPCMBuffer.get(); }
    uint32_t GetOnmemoryPCMBufferSize() const override { return mDataSize; }
    uint32_t GetBytesPerSec() const override { return mWaveFormat.Format.nAvgBytesPerSec; }
    void GetLoopState(uint32_t* begin, uint32_t* length) const override;
    // zv::InvalidOperationException when the file holds fewer sample bytes
    // than its data chunk declares, checked before anything is allocated.
    void FillOnmemoryBuffer() override;
    // Works before and after FillOnmemoryBuffer, so that one cached file
    // streams and plays from memory at once. A position at or past the end
    // of the data reads nothing.
    void Read(uint32_t position, void* buffer, uint32_t bufferSize, uint32_t* outReadSize,
              uint32_t* outWriteSize) override;
    void Reset() override {}

    // Where the samples start in the source.
    int64_t GetDataOffset() const { return mDataOffset; }

private:
    void ReadFormat(BinaryReader& reader, uint32_t size);

    RefPtr<Stream> mStream;  // guarded by mLock after Create
    WaveFormatExtensible mWaveFormat{};
    int64_t mDataOffset = 0;  // 0: no data chunk
    uint32_t mDataSize = 0;
    std::unique_ptr<uint8_t[]> mOnmemoryPCMBuffer;  // guarded by mLock
    uint32_t mTotalUnits = 0;
    Mutex mLock;
};

}  // namespace zv::detail
