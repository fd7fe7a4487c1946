#pragma once

#include "Audio/AudioDecoder.h"
#include "Audio/Mp3Converter.h"
#include "Audio/MpegLayer3WaveFormat.h"
#include "Base/RefPtr.h"
#include "IO/Stream.h"
#include "Threading/Mutex.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace zv::detail {

// MPEG-1 and MPEG-2 Layer III: skips the ID3 tags, describes the stream
// from its first frame header and lets the platform's converter turn the
// MPEG data into PCM, whole or one second at a time.
class Mp3Decoder : public AudioDecoder
{
public:
    // Makes the converters: one for streaming reads, one for each
    // whole-source fill.
    using ConverterFactory = std::function<std::unique_ptr<Mp3Converter>()>;

    // The platform's converters.
    Mp3Decoder();
    explicit Mp3Decoder(ConverterFactory makeConverter);
    ~Mp3Decoder() override;

    // zv::ArgumentException for a null stream; zv::InvalidFormatException
    // for tags or frame headers that cannot be used; the converter's
    // zv::InvalidOperationException when it refuses the format.
    void Create(Stream* stream) override;
    SourceFormat GetSourceFormat() const override { return SourceFormat::Mp3; }
    const WaveFormatEx* GetWaveFormat() const override { return &mWaveFormat; }
    uint32_t GetSourceDataSize() const override { return mSourceDataSize; }
    uint32_t GetTotalUnits() const override { return mTotalUnits; }
    uint8_t* GetOnmemoryPCMBuffer() const override { return mOnmemoryPCMBuffer.get(); }
    uint32_t GetOnmemoryPCMBufferSize() const override { return mOnmemoryPCMBufferSize; }
    uint32_t GetBytesPerSec() const override { return mBytesPerSec; }
    void GetLoopState(uint32_t* begin, uint32_t* length) const override;
    // zv::InvalidFormatException when the stream holds less MPEG data than
    // it declared; the converter's exception when the conversion fails.
    void FillOnmemoryBuffer() override;
    // Converts up to one second of MPEG data from position; reports the MPEG
    // bytes consumed and the PCM bytes written. A fill in between leaves the
    // conversion where it was.
    void Read(uint32_t position, void* buffer, uint32_t bufferSize, uint32_t* outReadSize,
              uint32_t* outWriteSize) override;
    // The next Read starts a fresh conversion.
    void Reset() override;

    // The source format built from the first frame header.
    const MpegLayer3WaveFormat& GetMpegFormat() const { return mMpegFormat; }
    // Where the MPEG data start in the stream.
    int64_t GetDataOffset() const { return mDataOffset; }

private:
    void ReadTags();
    void ReadFrameHeader();

    RefPtr<Stream> mStream;  // guarded by mLock after Create
    WaveFormatEx mWaveFormat{};
    uint32_t mSourceDataSize = 0;
    int64_t mDataOffset = 0;
    std::unique_ptr<uint8_t[]> mOnmemoryPCMBuffer;  // guarded by mLock
    uint32_t mOnmemoryPCMBufferSize = 0;  // guarded by mLock after Create
    uint32_t mTotalUnits = 0;
    Mutex mLock;
    MpegLayer3WaveFormat mMpegFormat{};
    ConverterFactory mMakeConverter;
    std::unique_ptr<Mp3Converter> mConverter;  // streaming reads only; guarded by mLock after Create
    uint32_t mID3v2TagSize = 0;
    uint32_t mBytesPerSec = 0;
    std::vector<uint8_t> mReadBuffer;  // guarded by mLock
    bool mFirstConversion = true;  // guarded by mLock
};

}  // namespace zv::detail
