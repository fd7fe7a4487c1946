#pragma once

#include "Audio/SourceFormat.h"
#include "Audio/WaveFormatEx.h"
#include "Base/RefObject.h"

#include <cstdint>

namespace zv {
class Stream;
}

namespace zv::detail {

// Reads one sound source: its PCM format, its sizes and loop points, and
// its PCM either whole (FillOnmemoryBuffer) or piece by piece (Read).
// Create runs once on the loading thread; the rest may be called by several
// players of one shared stream, so each decoder locks its own reads.
class AudioDecoder : public RefObject
{
public:
    // Takes a reference to the source and reads the header.
    virtual void Create(Stream* stream) = 0;
    virtual SourceFormat GetSourceFormat() const = 0;
    // Owned by the decoder; null for sources that give no PCM.
    virtual const WaveFormatEx* GetWaveFormat() const = 0;
    // Bytes of decodable source data: the end position for Read.
    virtual uint32_t GetSourceDataSize() const = 0;
    // Samples per channel.
    virtual uint32_t GetTotalUnits() const = 0;
    // Null until FillOnmemoryBuffer has run.
    virtual uint8_t* GetOnmemoryPCMBuffer() const = 0;
    // Before the fill, the size it will have.
    virtual uint32_t GetOnmemoryPCMBufferSize() const = 0;
    virtual uint32_t GetBytesPerSec() const = 0;
    // The loop the source carries, in samples; 0 and 0 when none.
    virtual void GetLoopState(uint32_t* begin, uint32_t* length) const = 0;
    // Decodes the whole source once; afterwards the source is let go.
    virtual void FillOnmemoryBuffer() = 0;
    // Decodes from a byte position of the source data into buffer.
    virtual void Read(uint32_t position, void* buffer, uint32_t bufferSize, uint32_t* outReadSize,
                      uint32_t* outWriteSize) = 0;
    // Prepares a fresh decode from the start.
    virtual void Reset() = 0;
};

}  // namespace zv::detail
