#include "Audio/AudioUtils.h"

#include "Audio/AudioDecoder.h"
#include "IO/Stream.h"

#include <cstdio>
#include <cstring>

namespace zv::detail {

namespace {

bool ReadExactly(Stream* stream, uint8_t* buffer, size_t count)
{
    return stream->Read(buffer, count) == count;
}

// Signatures tested on the first four bytes, after "RIFF".
struct Signature
{
    const char* bytes;
    size_t length;
    SourceFormat format;
};

constexpr Signature LeadingSignatures[] = {
    {"OggS", 4, SourceFormat::Ogg},
    {"MThd", 4, SourceFormat::Midi},
    {"ID3", 3, SourceFormat::Mp3},
};

SourceFormat CheckFormatAtStart(Stream* stream)
{
    uint8_t head[4];
    if (!ReadExactly(stream, head, sizeof(head))) {
        return SourceFormat::Unknown;
    }
    if (std::memcmp(head, "RIFF", 4) == 0) {
        stream->Seek(4, SeekOrigin::Current);
        uint8_t form[4];
        if (ReadExactly(stream, form, sizeof(form)) && std::memcmp(form, "WAVE", 4) == 0) {
            return SourceFormat::Wave;
        }
    } else {
        for (const Signature& signature : LeadingSignatures) {
            if (std::memcmp(head, signature.bytes, signature.length) == 0) {
                return signature.format;
            }
        }
    }
    // An MPEG frame sync, or an ID3 version 1 tag at the end.
    if (head[0] == 0xFF && head[1] >= 0xE0) {
        return SourceFormat::Mp3;
    }
    stream->Seek(-128, SeekOrigin::End);
    uint8_t tag[3];
    if (ReadExactly(stream, tag, sizeof(tag)) && std::memcmp(tag, "TAG", 3) == 0) {
        return SourceFormat::Mp3;
    }
    return SourceFormat::Unknown;
}

SoundPlayingMode NormalizedMode(SoundPlayingMode mode)
{
    const auto value = static_cast<int32_t>(mode);
    return value >= 0 && value <= static_cast<int32_t>(SoundPlayingMode::Midi) ? mode : SoundPlayingMode::Auto;
}

}  // namespace

SourceFormat AudioUtils::CheckFormat(Stream* stream)
{
    if (stream == nullptr || stream->GetLength() < 4) {
        return SourceFormat::Unknown;
    }
    const SourceFormat format = CheckFormatAtStart(stream);
    stream->Seek(0, SeekOrigin::Begin);
    return format;
}

SoundPlayingMode AudioUtils::GetSoundPlayingType(SoundPlayingMode mode, AudioDecoder* decoder, uint32_t onMemoryLimit)
{
    if (decoder != nullptr && decoder->GetSourceFormat() == SourceFormat::Midi) {
        return SoundPlayingMode::Midi;
    }
    mode = NormalizedMode(mode);
    if (mode != SoundPlayingMode::Auto || decoder == nullptr) {
        return mode;
    }
    return decoder->GetOnmemoryPCMBufferSize() > onMemoryLimit ? SoundPlayingMode::Streaming
                                                               : SoundPlayingMode::OnMemory;
}

void AudioUtils::copyWAVEFORMATEX(const WaveFormatEx& source, WaveFormatEx* destination)
{
    destination->wFormatTag = source.wFormatTag;
    destination->nChannels = source.nChannels;
    destination->nSamplesPerSec = source.nSamplesPerSec;
    destination->nAvgBytesPerSec = source.nAvgBytesPerSec;
    destination->nBlockAlign = source.nBlockAlign;
    destination->wBitsPerSample = source.wBitsPerSample;
    destination->cbSize = source.cbSize;
}

void AudioUtils::dumpWAVEFORMATEX(const WaveFormatEx& format, const char* title)
{
    std::printf("%s\n", title != nullptr ? title : "AudioUtils::dumpWAVEFORMATEX");
    std::printf("    wFormatTag                %hu\n", static_cast<unsigned short>(format.wFormatTag));
    std::printf("    nChannels                 %hu\n", static_cast<unsigned short>(format.nChannels));
    std::printf("    nSamplesPerSec            %lu\n", static_cast<unsigned long>(format.nSamplesPerSec));
    std::printf("    nAvgBytesPerSec(Byte/sec) %lu\n", static_cast<unsigned long>(format.nAvgBytesPerSec));
    std::printf("    nBlockAlign               %hu\n", static_cast<unsigned short>(format.nBlockAlign));
    std::printf("    wBitsPerSample            %hu\n", static_cast<unsigned short>(format.wBitsPerSample));
    std::printf("    cbSize                    %hu\n", static_cast<unsigned short>(format.cbSize));
}

}  // namespace zv::detail
