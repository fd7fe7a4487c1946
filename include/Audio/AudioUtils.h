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
    // shorter than 4 bytes. Leaves the stream at position 0.
    static SourceFormat CheckFormat(Stream* stream);

    // The kind of player for a loaded source, from its stream's decoder: MIDI always gets the MIDI
    // player, an explicit mode stays, Auto streams what decodes to more than
    // onMemoryLimit bytes. Modes outside the enumeration count as Auto.
    static SoundPlayingMode GetSoundPlayingType(SoundPlayingMode mode, AudioDecoder* decoder, uint32_t onMemoryLimit);

    static void copyWAVEFORMATEX(const WaveFormatEx& source, WaveFormatEx* destination);
    // Diagnostic print to standard output.
    static void dumpWAVEFORMATEX(const WaveFormatEx& format, const char* title = nullptr);
};

}  // namespace zv::detail
