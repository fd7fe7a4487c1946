#pragma once

#include "Audio/AudioUtils.h"
#include "Audio/Mp3Decoder.h"
#include "Audio/OggDecoder.h"
#include "Audio/WaveDecoder.h"
#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "IO/MemoryStream.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// The entry points of the WAVE, Ogg Vorbis and MP3 readers, shared by the
// libFuzzer targets and the replay tests of the audio program. The bytes are recognised, their header
// read and their format put to the check that guards voice creation, the
// data read in pieces from odd positions and then whole; the pieces must
// agree with the whole. Each reader hands back its filled decoder, which
// the capture program's replay plays through the real voice layer. Engine
// exceptions are the reader's answer to bad input; anything else escapes
// and counts as a finding.
namespace zv::fuzz {

// What a load does before any player: a format no voice plays is refused.
inline void CheckPlayable(const detail::AudioDecoder& decoder)
{
    detail::AudioUtils::CheckVoiceFormat(*decoder.GetWaveFormat(), "the fuzz input");
}

inline void CheckWave(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

inline RefPtr<detail::AudioDecoder> ReadWave(const uint8_t* data, size_t size)
{
    RefPtr<MemoryStream> stream = MemoryStream::Create(data, size, false);
    const detail::SourceFormat format = detail::AudioUtils::CheckFormat(stream.Get());
    CheckWave(stream->GetPosition() == 0);
    if (format != detail::SourceFormat::Wave) {
        return nullptr;
    }
    RefPtr<detail::WaveDecoder> decoder = NewObject<detail::WaveDecoder>();
    decoder->Create(stream.Get());
    const uint32_t dataSize = decoder->GetSourceDataSize();
    const detail::WaveFormatEx* waveFormat = decoder->GetWaveFormat();
    CheckWave(waveFormat->nChannels != 0 && waveFormat->wBitsPerSample != 0);
    CheckWave(decoder->GetDataOffset() + dataSize <= static_cast<int64_t>(size));
    CheckPlayable(*decoder);

    std::vector<uint8_t> pieces;
    uint8_t piece[37];
    for (uint32_t position = 3; position < dataSize && pieces.size() < (1u << 16);) {
        uint32_t read = 0;
        uint32_t written = 0;
        decoder->Read(position, piece, sizeof(piece), &read, &written);
        CheckWave(read == written && read <= sizeof(piece) && read <= dataSize - position);
        if (read == 0) {
            break;
        }
        pieces.insert(pieces.end(), piece, piece + read);
        position += read;
    }

    decoder->FillOnmemoryBuffer();
    const uint8_t* whole = decoder->GetOnmemoryPCMBuffer();
    CheckWave(whole != nullptr || dataSize == 0);
    for (size_t i = 0; i < pieces.size(); ++i) {
        CheckWave(pieces[i] == whole[3 + i]);
    }
    return decoder;
}

inline void FuzzWave(const uint8_t* data, size_t size)
{
    try {
        ReadWave(data, size);
    } catch (const Exception&) {
    }
}

// Ogg Vorbis: the header, reads from odd positions, then the whole decode.
// Damaged audio may end a read early, never past the buffer.
inline RefPtr<detail::AudioDecoder> ReadOgg(const uint8_t* data, size_t size)
{
    RefPtr<MemoryStream> stream = MemoryStream::Create(data, size, false);
    if (detail::AudioUtils::CheckFormat(stream.Get()) != detail::SourceFormat::Ogg) {
        return nullptr;
    }
    RefPtr<detail::OggDecoder> decoder = NewObject<detail::OggDecoder>();
    decoder->Create(stream.Get());
    CheckPlayable(*decoder);
    const detail::WaveFormatEx* waveFormat = decoder->GetWaveFormat();
    CheckWave(waveFormat->nChannels != 0 && waveFormat->nBlockAlign == 2 * waveFormat->nChannels);
    const uint32_t dataSize = decoder->GetSourceDataSize();
    CheckWave(decoder->GetTotalUnits() == dataSize / waveFormat->nBlockAlign);

    uint8_t piece[1001];
    for (uint32_t position = 3, rounds = 0; position < dataSize && rounds < 64; ++rounds) {
        uint32_t read = 0;
        uint32_t written = 0;
        decoder->Read(position, piece, sizeof(piece), &read, &written);
        CheckWave(read == written && read <= sizeof(piece));
        if (read == 0) {
            break;
        }
        position += read;
    }
    decoder->FillOnmemoryBuffer();
    CheckWave(decoder->GetOnmemoryPCMBuffer() != nullptr || dataSize == 0);
    return decoder;
}

// MP3: the tags and first frame, the walk over the frames, a streaming
// pass as the player makes it, then the whole conversion. The frames lie
// in the data one after the other, the length fits what they hold, and
// the pieces agree with the whole once the pass has reached the end.
inline RefPtr<detail::AudioDecoder> ReadMp3(const uint8_t* data, size_t size)
{
    RefPtr<MemoryStream> stream = MemoryStream::Create(data, size, false);
    if (detail::AudioUtils::CheckFormat(stream.Get()) != detail::SourceFormat::Mp3) {
        return nullptr;
    }
    RefPtr<detail::Mp3Decoder> decoder = NewObject<detail::Mp3Decoder>();
    decoder->Create(stream.Get());
    CheckPlayable(*decoder);
    const uint32_t dataSize = decoder->GetSourceDataSize();
    CheckWave(decoder->GetDataOffset() + dataSize <= static_cast<int64_t>(size));
    const uint32_t pieceSize = decoder->GetBytesPerSec();
    CheckWave(pieceSize != 0);
    const detail::Mp3FrameIndex& index = decoder->GetFrameIndex();
    uint64_t frameEnd = 0;
    for (size_t i = 0; i < index.GetFrameCount(); ++i) {
        const detail::Mp3FrameIndex::Frame& frame = index.GetFrame(i);
        CheckWave(frame.offset >= frameEnd && frame.length != 0);
        frameEnd = static_cast<uint64_t>(frame.offset) + frame.length;
    }
    CheckWave(frameEnd <= dataSize && index.GetFirstAudioFrame() <= index.GetFrameCount());
    const uint64_t decoded =
        static_cast<uint64_t>(index.GetFrameCount() - index.GetFirstAudioFrame()) * index.GetSamplesPerFrame();
    CheckWave(index.GetSkippedSamples() + index.GetTotalSamples() <= decoded);
    const uint32_t blockAlign = decoder->GetWaveFormat()->nBlockAlign;
    CheckWave(decoder->GetOnmemoryPCMBufferSize() == decoder->GetTotalUnits() * blockAlign);

    std::vector<uint8_t> piece(pieceSize);
    std::vector<uint8_t> pieces;
    uint32_t position = 0;
    for (uint32_t rounds = 0; rounds < 4096; ++rounds) {
        uint32_t read = 0;
        uint32_t written = 0;
        decoder->Read(position, piece.data(), pieceSize, &read, &written);
        CheckWave(written <= pieceSize && written % blockAlign == 0 && read <= dataSize - position);
        pieces.insert(pieces.end(), piece.begin(), piece.begin() + written);
        CheckWave(pieces.size() <= decoder->GetOnmemoryPCMBufferSize());
        position += read;
        if (read == 0 && written == 0) {
            break;
        }
    }
    const uint32_t estimate = decoder->GetOnmemoryPCMBufferSize();
    decoder->FillOnmemoryBuffer();
    const uint32_t filled = decoder->GetOnmemoryPCMBufferSize();
    CheckWave(filled <= estimate && decoder->GetTotalUnits() == filled / blockAlign);
    if (position == dataSize) {
        CheckWave(pieces.size() == filled);
        for (size_t i = 0; i < pieces.size(); ++i) {
            CheckWave(pieces[i] == decoder->GetOnmemoryPCMBuffer()[i]);
        }
    }
    return decoder;
}

inline void FuzzOgg(const uint8_t* data, size_t size)
{
    try {
        ReadOgg(data, size);
    } catch (const Exception&) {
    }
}

inline void FuzzMp3(const uint8_t* data, size_t size)
{
    try {
        ReadMp3(data, size);
    } catch (const Exception&) {
    }
}

}  // namespace zv::fuzz

#include "Audio/MidiDecoder.h"

// The MIDI reader's entry point: recognition, the walk of the tracks and the
// fill. The fill keeps the file's length, changes only the channel-volume
// bytes, raises none of them past 127, and leaves the loudest at 127.
namespace zv::fuzz {

inline void ReadMidi(const uint8_t* data, size_t size)
{
    RefPtr<MemoryStream> stream = MemoryStream::Create(data, size, false);
    if (detail::AudioUtils::CheckFormat(stream.Get()) != detail::SourceFormat::Midi) {
        return;
    }
    RefPtr<detail::MidiDecoder> decoder = NewObject<detail::MidiDecoder>();
    decoder->Create(stream.Get());
    decoder->FillOnmemoryBuffer();
    CheckWave(decoder->GetSourceDataSize() == size);
    const uint8_t* filled = decoder->GetSourceData();
    std::vector<bool> isVolume(size, false);
    int32_t loudest = -1;
    for (const detail::MidiDecoder::VolumeEntry& entry : decoder->GetVolumeEntries()) {
        CheckWave(entry.offset < size && entry.value >= 0 && entry.value < 0x80);
        CheckWave(data[entry.offset] == entry.value);
        isVolume[entry.offset] = true;
        loudest = entry.value > loudest ? entry.value : loudest;
    }
    for (size_t i = 0; i < size; ++i) {
        CheckWave(isVolume[i] ? filled[i] < 0x80 : filled[i] == data[i]);
        CheckWave(!isVolume[i] || data[i] != loudest || filled[i] == 127);
    }
}

inline void FuzzMidi(const uint8_t* data, size_t size)
{
    try {
        ReadMidi(data, size);
    } catch (const Exception&) {
    }
}

}  // namespace zv::fuzz
