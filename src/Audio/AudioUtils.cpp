/*
 * Recognises sound formats from their bytes, chooses how a sound is to be played, and checks and
 * copies wave format headers. Detection works on the stream's content alone and rewinds it
 * afterwards, so a decoder can read from the start. The format check runs through one function
 * that returns a reason text or null, which the public method turns into an exception. An
 * extensible header is read as such only after its cbSize has proved large enough.
 */
#include "Audio/AudioUtils.h"

#include "Audio/AudioDecoder.h"
#include "Audio/IAudioVoiceEngine.h"
#include "Base/Exception.h"
#include "IO/Stream.h"

#include <cstdio>
#include <cstring>

namespace zv::detail {

namespace {

// A short read counts as a failure, so a truncated stream cannot match on leftover buffer bytes.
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

constexpr int64_t Id3v1TagSize = 128;

constexpr Signature LeadingSignatures[] = {
    {"OggS", 4, SourceFormat::Ogg},
    {"MThd", 4, SourceFormat::Midi},
    {"ID3", 3, SourceFormat::Mp3},
};

// Reads from the current position, so the stream must stand at its start, and leaves it wherever
// the last read or seek ended; CheckFormat rewinds it.
SourceFormat CheckFormatAtStart(Stream* stream)
{
    uint8_t head[4];
    if (!ReadExactly(stream, head, sizeof(head))) {
        return SourceFormat::Unknown;
    }
    if (std::memcmp(head, "RIFF", 4) == 0) {
        // Skips the four-byte RIFF size, so the form type is read from bytes 8 to 11. A RIFF file
        // of another form goes on to the tests below.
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
        // The sync is eleven set bits: 0xFF and the top three of the next byte. A head of FF FB
        // passes, since 0xFB is at least 0xE0; FF D8 does not.
        return SourceFormat::Mp3;
    }
    // A file shorter than the tag has none; some streams also refuse a seek
    // before their start.
    if (stream->GetLength() < Id3v1TagSize) {
        return SourceFormat::Unknown;
    }
    // In a 1000-byte file the tag would begin at byte 872.
    stream->Seek(-Id3v1TagSize, SeekOrigin::End);
    uint8_t tag[3];
    if (ReadExactly(stream, tag, sizeof(tag)) && std::memcmp(tag, "TAG", 3) == 0) {
        return SourceFormat::Mp3;
    }
    return SourceFormat::Unknown;
}

// The sample sizes a voice decodes, by the plain tag.
struct VoiceSampleFormat
{
    uint16_t tag;
    uint16_t bits;
};

constexpr VoiceSampleFormat VoiceSampleFormats[] = {
    {WaveFormatTag::Pcm, 8},
    {WaveFormatTag::Pcm, 16},
    {WaveFormatTag::Pcm, 24},
    {WaveFormatTag::Pcm, 32},
    {WaveFormatTag::IeeeFloat, 32},
};

// Valid only if the header really lies at the front of a WaveFormatExtensible; callers test cbSize
// before they read through the result.
const WaveFormatExtensible& AsExtensible(const WaveFormatEx& format)
{
    return *reinterpret_cast<const WaveFormatExtensible*>(&format);
}

// Why the voice layer cannot play the format, or null when it can.
const char* RefusalOf(const WaveFormatEx& format)
{
    uint16_t tag = format.wFormatTag;
    if (tag == WaveFormatTag::Extensible) {
        if (format.cbSize < WaveFormatExtensible::ExtensionSize) {
            return "the extensible format carries no extension";
        }
        const WaveFormatExtensible& extensible = AsExtensible(format);
        if (std::memcmp(extensible.SubFormat + 2, WaveSubFormatGuidTail, sizeof(WaveSubFormatGuidTail)) != 0) {
            return "the extensible format names an unknown sub-format";
        }
        // The first two bytes of the sub-format hold the plain tag, low byte first: 03 00 gives 3.
        // The checks below then treat both header kinds alike.
        tag = static_cast<uint16_t>(extensible.SubFormat[0] | extensible.SubFormat[1] << 8);
        if (extensible.wValidBitsPerSample > format.wBitsPerSample) {
            return "the valid bits exceed the sample size";
        }
    }
    // Two flags keep the reasons apart: 16-bit float has a known tag but no matching row, so it is
    // refused for its size and not for its tag.
    bool known = false;
    bool knownTag = false;
    for (const VoiceSampleFormat& sample : VoiceSampleFormats) {
        knownTag = knownTag || sample.tag == tag;
        known = known || (sample.tag == tag && sample.bits == format.wBitsPerSample);
    }
    if (!knownTag) {
        return "the samples are neither PCM nor IEEE float";
    }
    if (!known) {
        return "no voice decodes samples of this size";
    }
    if (format.nChannels == 0 || format.nChannels > IAudioVoiceEngine::MaxChannels) {
        return "no voice takes this channel count";
    }
    if (format.nSamplesPerSec < IAudioVoiceEngine::MinSampleRate ||
        format.nSamplesPerSec > IAudioVoiceEngine::MaxSampleRate) {
        return "no voice takes this sample rate";
    }
    // Sizes that reach this point are whole bytes, so the division is exact: 2 channels of 24 bits
    // need a block align of 2 * 3 = 6.
    if (format.nBlockAlign != static_cast<uint32_t>(format.nChannels) * (format.wBitsPerSample / 8)) {
        return "the block align is not the channels times the bytes per sample";
    }
    return nullptr;
}

// Relies on Midi being the highest mode value; a number outside the range, such as -1, becomes
// Auto.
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
    // A MIDI decoder overrides whatever mode was asked for.
    if (decoder != nullptr && decoder->GetSourceFormat() == SourceFormat::Midi) {
        return SoundPlayingMode::Midi;
    }
    mode = NormalizedMode(mode);
    // Auto without a decoder stays Auto, as there is no size to judge by.
    if (mode != SoundPlayingMode::Auto || decoder == nullptr) {
        return mode;
    }
    // The limit itself still counts as fitting: with a limit of 1000, a size of 1000 gives
    // OnMemory and 1001 gives Streaming.
    return decoder->GetOnmemoryPCMBufferSize() > onMemoryLimit ? SoundPlayingMode::Streaming
                                                               : SoundPlayingMode::OnMemory;
}

void AudioUtils::CheckVoiceFormat(const WaveFormatEx& format, const char* source)
{
    const char* refusal = RefusalOf(format);
    if (refusal == nullptr) {
        return;
    }
    ZV_THROW(InvalidFormatException("%s: format tag 0x%04X, %u bits, %u channels, %lu Hz, block align %u: %s",
                                    source != nullptr ? source : "the sound", format.wFormatTag,
                                    format.wBitsPerSample, format.nChannels,
                                    static_cast<unsigned long>(format.nSamplesPerSec), format.nBlockAlign, refusal));
}

bool AudioUtils::IsExtensible(const WaveFormatEx& format)
{
    return format.wFormatTag == WaveFormatTag::Extensible && format.cbSize >= WaveFormatExtensible::ExtensionSize;
}

void AudioUtils::CopyWaveFormat(const WaveFormatEx& source, WaveFormatExtensible* destination)
{
    *destination = WaveFormatExtensible{};
    if (IsExtensible(source)) {
        *destination = AsExtensible(source);
        // Only the fixed structure was copied, so a larger cbSize from the source would promise
        // bytes that are not there.
        destination->Format.cbSize = WaveFormatExtensible::ExtensionSize;
        return;
    }
    copyWAVEFORMATEX(source, &destination->Format);
    // Extra bytes after a plain header are not copied either, so their count is cleared.
    destination->Format.cbSize = 0;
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
    // The casts match the %hu and %lu conversions whatever the field types are.
    std::printf("    wFormatTag                %hu\n", static_cast<unsigned short>(format.wFormatTag));
    std::printf("    nChannels                 %hu\n", static_cast<unsigned short>(format.nChannels));
    std::printf("    nSamplesPerSec            %lu\n", static_cast<unsigned long>(format.nSamplesPerSec));
    std::printf("    nAvgBytesPerSec(Byte/sec) %lu\n", static_cast<unsigned long>(format.nAvgBytesPerSec));
    std::printf("    nBlockAlign               %hu\n", static_cast<unsigned short>(format.nBlockAlign));
    std::printf("    wBitsPerSample            %hu\n", static_cast<unsigned short>(format.wBitsPerSample));
    std::printf("    cbSize                    %hu\n", static_cast<unsigned short>(format.cbSize));
}

}  // namespace zv::detail
