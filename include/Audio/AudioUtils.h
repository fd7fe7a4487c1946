#pragma once

#include "Audio/SoundPlayingMode.h"
#include "Audio/SourceFormat.h"
#include "Audio/WaveFormatEx.h"

#include <cstdint>

namespace zv {
class Stream;
}

namespace zv::detail {

class AudioDecoder;

class AudioUtils
{
public:
    AudioUtils() = delete;

    // The format from the first bytes; Unknown for a null stream or one
    // shorter than 4 bytes. A stream shorter than a tag holds no ID3
    // version 1 tag. Leaves the stream at position 0.
    static SourceFormat CheckFormat(Stream* stream);

    // The kind of player for a loaded source, from its stream's decoder: MIDI always gets the MIDI
    // player, an explicit mode stays, Auto streams what decodes to more than
    // onMemoryLimit bytes. Modes outside the enumeration count as Auto.
    static SoundPlayingMode GetSoundPlayingType(SoundPlayingMode mode, AudioDecoder* decoder, uint32_t onMemoryLimit);

    // What the voice layer plays: PCM of 8, 16, 24 or 32 bits, IEEE float of
    // 32 bits, or an extensible record (read whole) of one of these; 1 to
    // IAudioVoiceEngine::MaxChannels channels at a rate the engines take;
    // a block of channels times bytes per sample. Anything else raises
    // zv::InvalidFormatException naming the source and the format.
    static void CheckVoiceFormat(const WaveFormatEx& format, const char* source);

    // The seven fields.
    static void copyWAVEFORMATEX(const WaveFormatEx& source, WaveFormatEx* destination);
    // The seven fields, and the extension of an extensible record with it;
    // for any other record the extension is zero.
    static void CopyWaveFormat(const WaveFormatEx& source, WaveFormatExtensible* destination);
    // Whether the record is the head of a WaveFormatExtensible.
    static bool IsExtensible(const WaveFormatEx& format);
    // Diagnostic print to standard output.
    static void dumpWAVEFORMATEX(const WaveFormatEx& format, const char* title = nullptr);
};

}  // namespace zv::detail
