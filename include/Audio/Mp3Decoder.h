#pragma once

#include "Audio/AudioDecoder.h"
#include "Audio/Mp3Converter.h"
#include "Audio/Mp3FrameIndex.h"
#include "Audio/MpegLayer3WaveFormat.h"
#include "Base/RefPtr.h"
#include "IO/Stream.h"
#include "Threading/Mutex.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace zv::detail {

// MPEG-1 and MPEG-2 Layer III: skips the ID3 tags, describes the stream
// from its first frame header, finds every frame and lets the platform's
// converter turn them into PCM, whole or a buffer at a time. The Xing or
// Info frame is not converted, and the encoder delay and padding its LAME
// extension gives are cut, so that the PCM is the sound that was encoded.
class Mp3Decoder : public AudioDecoder
{
public:
    Mp3Decoder();
    explicit Mp3Decoder(std::unique_ptr<Mp3Converter> converter);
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
    // Converts the whole frames from position on that the buffer holds;
    // reports the MPEG bytes consumed (as far as the sound has come out: the
    // data end once everything is out) and the PCM bytes written. A
    // position other than where the last read ended starts a fresh
    // conversion at the next frame, whose sound is then as in a pass from
    // the start; so does a read after FillOnmemoryBuffer, which one cached
    // file streamed and played from memory at once makes.
    void Read(uint32_t position, void* buffer, uint32_t bufferSize, uint32_t* outReadSize,
              uint32_t* outWriteSize) override;
    // The next Read starts a fresh conversion.
    void Reset() override;

    // The source format built from the first frame header.
    const MpegLayer3WaveFormat& GetMpegFormat() const { return mMpegFormat; }
    // Where the MPEG data start in the stream.
    int64_t GetDataOffset() const { return mDataOffset; }
    // The frames of the MPEG data.
    const Mp3FrameIndex& GetFrameIndex() const { return mFrameIndex; }

private:
    void ReadTags();
    void ReadFrameHeader(Mp3FrameIndex::Header* header);
    // Sets a fresh conversion up for the frame at or after the position.
    void Restart(uint32_t position);
    // Converts into the buffer until it is full or everything is out;
    // returns the bytes written. Under mLock.
    uint32_t Decode(uint8_t* buffer, uint32_t size);
    // Keeps the part of the converter's output that lies in the sound.
    uint32_t Keep(uint8_t* output, uint32_t produced);
    // How many of the converter's samples from..to are kept.
    uint64_t Kept(uint64_t from, uint64_t to) const;

    RefPtr<Stream> mStream;  // guarded by mLock after Create
    WaveFormatEx mWaveFormat{};
    uint32_t mSourceDataSize = 0;
    int64_t mDataOffset = 0;
    std::unique_ptr<uint8_t[]> mOnmemoryPCMBuffer;  // guarded by mLock
    uint32_t mOnmemoryPCMBufferSize = 0;  // guarded by mLock after Create
    uint32_t mTotalUnits = 0;
    Mutex mLock;
    MpegLayer3WaveFormat mMpegFormat{};
    std::unique_ptr<Mp3Converter> mConverter;  // guarded by mLock after Create
    uint32_t mID3v2TagSize = 0;
    uint32_t mBytesPerSec = 0;
    std::vector<uint8_t> mReadBuffer;  // guarded by mLock
    Mp3FrameIndex mFrameIndex;
    uint32_t mFirstFramePosition = 0;  // of the first frame header
    // The conversion's place, guarded by mLock: it starts afresh when
    // mFirstConversion is set or a read does not go on where the last ended.
    bool mFirstConversion = true;
    Mp3Converter::Mode mMode = Mp3Converter::Mode::Start;
    uint32_t mNextPosition = 0;  // where the last read ended
    size_t mNextFrame = 0;  // the next frame to convert
    uint32_t mPartialFrame = 0;  // bytes of it the converter already took
    uint64_t mSampleIndex = 0;  // of the converter's next sample, skipped ones included
    uint64_t mDiscardUntil = 0;  // the sample a conversion in the middle starts to give at
    bool mConverterFull = false;  // the last conversion filled its output: it may hold more
    bool mDrained = false;  // every frame converted and handed out
    bool mFilling = false;  // a short read fails the fill, and only ends a stream
};

}  // namespace zv::detail
