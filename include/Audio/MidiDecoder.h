#pragma once

#include "Audio/AudioDecoder.h"
#include "Base/Array.h"
#include "Base/ByteBuffer.h"
#include "Base/RefPtr.h"
#include "IO/Stream.h"
#include "Threading/Mutex.h"

#include <cstdint>

namespace zv::detail {

// Standard MIDI files. Gives no PCM: the bytes go to the MIDI synthesiser
// whole. Create walks the file once for the controller-111 loop point and
// the channel-volume events; the fill raises every channel volume by the
// same amount so that the loudest becomes 127.
class MidiDecoder : public AudioDecoder
{
public:
    // One channel-volume event (controller 7).
    struct VolumeEntry
    {
        uint32_t offset;  // position of the value byte in the file
        int32_t value;    // 0..127 as read
    };

    MidiDecoder();
    ~MidiDecoder() override;

    // zv::InvalidFormatException for a missing "MTrk", a truncated event, a
    // bad status byte, meta event or meta length, or a channel volume of
    // 0x80 or more; zv::EndOfStreamException for a truncated header.
    void Create(Stream* stream) override;
    SourceFormat GetSourceFormat() const override { return SourceFormat::Midi; }
    const WaveFormatEx* GetWaveFormat() const override { return nullptr; }
    // 0 before the fill.
    uint32_t GetSourceDataSize() const override;
    uint32_t GetTotalUnits() const override { return 0; }
    uint8_t* GetOnmemoryPCMBuffer() const override { return nullptr; }
    uint32_t GetOnmemoryPCMBufferSize() const override { return 0; }
    uint32_t GetBytesPerSec() const override { return 0; }
    // The loop tick (0: none) and the time division, not samples.
    void GetLoopState(uint32_t* loopTick, uint32_t* timeDivision) const override;
    // Reads the whole file and adjusts its channel volumes; once.
    void FillOnmemoryBuffer() override;
    // zv::InvalidOperationException: a MIDI source has no PCM.
    void Read(uint32_t position, void* buffer, uint32_t bufferSize, uint32_t* outReadSize,
              uint32_t* outWriteSize) override;
    void Reset() override;

    // The (adjusted) file; null before the fill.
    const uint8_t* GetSourceData() const;
    uint32_t GetLoopTick() const { return mLoopTick; }
    uint32_t GetTimeDivision() const { return mTimeDivision; }
    const Array<VolumeEntry>& GetVolumeEntries() const { return mVolumeEntries; }

private:
    class TrackReader;

    void ReadTrack(TrackReader& reader, uint32_t* carriedTick);

    RefPtr<Stream> mStream;    // guarded by mLock after Create; null after the fill
    ByteBuffer mMidiData;      // guarded by mLock
    mutable Mutex mLock;
    uint32_t mLoopTick = 0;
    uint32_t mTimeDivision = 0;
    Array<VolumeEntry> mVolumeEntries;
    bool mVolumeAdjustment = true;
};

}  // namespace zv::detail
