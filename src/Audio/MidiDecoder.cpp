/*
 * Checks a MIDI file event by event, finds its loop point and the places of its channel volumes,
 * and later loads the whole file into memory for a player. Create walks the tracks once through
 * TrackReader and keeps the stream, the loop tick, the time division and the volume offsets.
 * FillOnmemoryBuffer then reads the bytes, raises the volumes at those offsets if asked to, and
 * lets the stream go. Create therefore has to come first, and there is no source data until the
 * fill has run.
 */
#include "Audio/MidiDecoder.h"

#include "Base/Assert.h"
#include "Base/Exception.h"
#include "IO/BinaryReader.h"
#include "Threading/MutexScopedLock.h"

#include <cstring>

namespace zv::detail {

namespace {

constexpr uint8_t ControllerLoopPoint = 111;
constexpr uint8_t ControllerChannelVolume = 7;
constexpr uint8_t MetaEndOfTrack = 0x2F;
constexpr int MaxVariableLengthBytes = 4;
constexpr int32_t AnyLength = -1;

// Meta types a standard MIDI file may hold, with the data length each must
// have.
struct MetaEventRule
{
    uint8_t firstType;
    uint8_t lastType;
    int32_t length;
};

constexpr MetaEventRule MetaEventRules[] = {
    {0x00, 0x00, 2},          // sequence number
    {0x01, 0x07, AnyLength},  // text events
    {0x20, 0x20, 1},          // channel prefix
    {0x21, 0x21, 1},          // port
    {0x2F, 0x2F, 0},          // end of track
    {0x51, 0x51, 3},          // tempo
    {0x54, 0x54, 5},          // SMPTE offset
    {0x58, 0x58, 4},          // time signature
    {0x59, 0x59, 2},          // key signature
    {0x7F, 0x7F, AnyLength},  // sequencer-specific
};

// Null for a type outside the table, on which ReadTrack refuses the file.
const MetaEventRule* FindMetaEventRule(uint8_t type)
{
    for (const MetaEventRule& rule : MetaEventRules) {
        if (type >= rule.firstType && type <= rule.lastType) {
            return &rule;
        }
    }
    return nullptr;
}

// Data bytes that follow each channel-message status (by its high nibble,
// 0x80 to 0xE0); controller changes are read apart.
constexpr uint32_t ChannelMessageDataBytes[] = {2, 2, 2, 0, 1, 1, 2};

}  // namespace

// Reads the track data from the stream through a small window, so that a
// file is walked once without holding it whole. A missing byte or a skip
// past the end is a truncated event.
class MidiDecoder::TrackReader
{
public:
    TrackReader(Stream* stream, int64_t position)
        : mStream(stream), mLength(stream->GetLength()), mPosition(position)
    {
    }

    int64_t GetPosition() const { return mPosition; }

    // Returns false only at the stream's end, which lets ReadTrack report a missing track id
    // differently from a truncated event.
    bool TryReadByte(uint8_t* value)
    {
        if (mPosition >= mLength) {
            return false;
        }
        if (mPosition < mWindowStart || mPosition >= mWindowStart + mWindowSize) {
            Fill();
        }
        *value = mWindow[mPosition - mWindowStart];
        ++mPosition;
        return true;
    }

    uint8_t ReadByte()
    {
        uint8_t value = 0;
        if (!TryReadByte(&value)) {
            ZV_THROW(InvalidFormatException("truncated MIDI event."));
        }
        return value;
    }

    // Meant for use right after a read, to give back the one byte just taken.
    void StepBack() { --mPosition; }

    void Skip(uint32_t count)
    {
        // The count is compared with what remains, in 64 bits, so the position never passes the
        // stream's end. Nothing is read here; the next read refills the window if it has to.
        if (static_cast<int64_t>(count) > mLength - mPosition) {
            ZV_THROW(InvalidFormatException("truncated MIDI event."));
        }
        mPosition += count;
    }

    // Up to four bytes of seven bits, most significant first.
    uint32_t ReadVariableLength()
    {
        // For example 0x81 0x48 gives (1 << 7) | 0x48 = 200. Reading stops after the fourth byte
        // even if its top bit is set, so the value fits 28 bits.
        uint32_t value = 0;
        for (int i = 0; i < MaxVariableLengthBytes; ++i) {
            const uint8_t byte = ReadByte();
            value = (value << 7) | (byte & 0x7Fu);
            if ((byte & 0x80) == 0) {
                break;
            }
        }
        return value;
    }

private:
    void Fill()
    {
        // The seek is needed each time, because a skip may have moved the position well past the
        // last window.
        mStream->Seek(mPosition, SeekOrigin::Begin);
        mWindowStart = mPosition;
        mWindowSize = static_cast<int64_t>(mStream->Read(mWindow, sizeof(mWindow)));
        if (mWindowSize <= 0) {
            ZV_THROW(InvalidFormatException("truncated MIDI event."));
        }
    }

    Stream* mStream;
    int64_t mLength;
    int64_t mPosition;
    int64_t mWindowStart = 0;
    int64_t mWindowSize = 0;
    uint8_t mWindow[4096];
};

MidiDecoder::MidiDecoder() = default;

MidiDecoder::~MidiDecoder() = default;

void MidiDecoder::Create(Stream* stream)
{
    ZV_ASSERT(stream != nullptr);
    if (stream == nullptr) {
        ZV_THROW(ArgumentException("stream is null"));
    }
    mStream = stream;
    mVolumeEntries.Clear();

    stream->Seek(0, SeekOrigin::Begin);
    BinaryReader header(stream);
    header.ReadUInt32(ByteOrder::BigEndian);  // "MThd", recognised already
    header.ReadUInt32(ByteOrder::BigEndian);  // the header length: 6
    header.ReadUInt16(ByteOrder::BigEndian);  // the format
    const uint16_t trackCount = header.ReadUInt16(ByteOrder::BigEndian);
    mTimeDivision = header.ReadUInt16(ByteOrder::BigEndian);

    mLoopTick = 0;
    uint32_t carriedTick = 0;
    // The tracks are taken to start right after these 14 header bytes, whatever header length the
    // file states.
    TrackReader reader(stream, stream->GetPosition());
    for (uint16_t track = 0; track < trackCount; ++track) {
        ReadTrack(reader, &carriedTick);
        // The first track to leave a tick other than 0 decides. With loop points at 480 and 960 in
        // one track, the later one, 960, is kept, and a point at 240 in the next track changes
        // nothing. A result of 0 also stands for no loop point.
        if (mLoopTick == 0) {
            mLoopTick = carriedTick;
        }
    }
}

void MidiDecoder::ReadTrack(TrackReader& reader, uint32_t* carriedTick)
{
    uint8_t id[4];
    for (uint8_t& byte : id) {
        if (!reader.TryReadByte(&byte)) {
            ZV_THROW(InvalidFormatException("no \"MTrk\"."));
        }
    }
    if (std::memcmp(id, "MTrk", 4) != 0) {
        ZV_THROW(InvalidFormatException("no \"MTrk\"."));
    }
    reader.Skip(4);  // the track length, not used

    // Zero means that no status has been seen yet: a track whose first event starts with a data
    // byte fails the status check below.
    uint8_t runningStatus = 0;
    uint32_t tick = 0;
    for (;;) {
        // Delta times add up to a tick counted from the start of this track.
        tick += reader.ReadVariableLength();
        uint8_t status = reader.ReadByte();
        // Running status: after 0x90 60 100, an event of just 62 100 is another 0x90 message. The
        // byte read as a status is really its first data byte, so it is given back.
        if ((status & 0x80) == 0) {
            status = runningStatus;
            reader.StepBack();
        }
        if ((status & 0xF0) < 0x80) {
            ZV_THROW(InvalidFormatException("invalid status byte."));
        }

        const uint8_t kind = status & 0xF0;
        if (kind == 0xB0) {
            const uint8_t controller = reader.ReadByte();
            const uint8_t value = reader.ReadByte();
            if (controller == ControllerLoopPoint) {
                *carriedTick = tick;
            } else if (controller == ControllerChannelVolume) {
                // A status byte here would be raised into the data by the
                // volume adjustment.
                if (value >= 0x80) {
                    ZV_THROW(InvalidFormatException("invalid channel volume."));
                }
                // The reader already stands past the value, hence the 1 taken off. The offset
                // counts from the stream's start, so it also indexes the buffer that
                // FillOnmemoryBuffer loads.
                mVolumeEntries.Add(VolumeEntry{static_cast<uint32_t>(reader.GetPosition() - 1), value});
            }
        } else if (kind != 0xF0) {
            // Status 0xC5 has kind 0xC0, which gives index 4 and one data byte; 0x90 gives index 1
            // and two.
            reader.Skip(ChannelMessageDataBytes[(kind - 0x80) >> 4]);
        } else if (status == 0xF0 || status == 0xF7) {
            // System exclusive, and its escaped form, are length-prefixed.
            reader.Skip(reader.ReadVariableLength());
        } else if (status == 0xFF) {
            const uint8_t type = reader.ReadByte();
            const MetaEventRule* rule = FindMetaEventRule(type);
            if (rule == nullptr) {
                ZV_THROW(InvalidFormatException("invalid meta event."));
            }
            const uint32_t length = reader.ReadVariableLength();
            // A tempo event, type 0x51, must state 3 bytes; a text event may have any length that
            // the stream still holds.
            if (rule->length != AnyLength && static_cast<uint32_t>(rule->length) != length) {
                ZV_THROW(InvalidFormatException("invalid meta event data lendth."));
            }
            reader.Skip(length);
            // The only regular way out. The reader now stands where the next track's id is
            // expected, which matters because the stated track length is not used to find it.
            if (type == MetaEndOfTrack) {
                return;
            }
        }
        runningStatus = status;
    }
}

uint32_t MidiDecoder::GetSourceDataSize() const
{
    MutexScopedLock lock(mLock);
    return static_cast<uint32_t>(mMidiData.GetSize());
}

const uint8_t* MidiDecoder::GetSourceData() const
{
    MutexScopedLock lock(mLock);
    // Null until FillOnmemoryBuffer has loaded the file.
    return mMidiData.IsEmpty() ? nullptr : mMidiData.GetConstData();
}

void MidiDecoder::GetLoopState(uint32_t* loopTick, uint32_t* timeDivision) const
{
    if (loopTick != nullptr) {
        *loopTick = mLoopTick;
    }
    if (timeDivision != nullptr) {
        *timeDivision = mTimeDivision;
    }
}

void MidiDecoder::FillOnmemoryBuffer()
{
    MutexScopedLock lock(mLock);
    // No stream means that Create has not run or an earlier fill has already finished; either way
    // the call changes nothing.
    if (mStream.IsNull()) {
        return;
    }
    const int64_t length = mStream->GetLength();
    // This limit lets the size and the volume offsets be held in 32 bits.
    if (length < 0 || length > static_cast<int64_t>(UINT32_MAX)) {
        ZV_THROW(InvalidFormatException("the MIDI file is too large."));
    }
    ByteBuffer data(static_cast<size_t>(length), false);
    mStream->Seek(0, SeekOrigin::Begin);
    if (mStream->Read(data.GetData(), data.GetSize()) != data.GetSize()) {
        ZV_THROW(InvalidOperationException("the MIDI file is shorter than its stream says."));
    }

    if (mVolumeAdjustment) {
        // The loudest channel volume is brought to 127 and the others rise by the same amount: 80
        // and 100 become 107 and 127. No sum can pass 127, so each stays a valid data byte.
        int32_t maximum = 0;
        for (const VolumeEntry& entry : mVolumeEntries) {
            maximum = entry.value > maximum ? entry.value : maximum;
        }
        for (const VolumeEntry& entry : mVolumeEntries) {
            data[entry.offset] = static_cast<uint8_t>(data[entry.offset] + (127 - maximum));
        }
    }
    mMidiData = data;
    // Released last, so a fill that throws earlier leaves the stream in place for another try.
    mStream = nullptr;
}

void MidiDecoder::Read(uint32_t, void*, uint32_t, uint32_t*, uint32_t*)
{
    // There is no reading in blocks; the file is handed over whole through GetSourceData.
    ZV_THROW(InvalidOperationException());
}

void MidiDecoder::Reset()
{
    ZV_THROW(InvalidOperationException());
}

}  // namespace zv::detail
