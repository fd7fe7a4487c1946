#pragma once

// The MP3 fixtures of tests/audio/data (made by make-mp3-fixtures), and the
// longer ones that the build makes with make-tone-mp3, built into the
// programs: under Wine a test cannot count on reaching the source tree by
// its host path, nor call lame.
#include "Tone22kMono.h"
#include "Tone44kStereo.h"
#include "ToneCbrLame.h"
#include "ToneTagged.h"
#include "ToneVbrV4.h"
#include "ToneVbrV9.h"

#include <cstdint>
#include <vector>

namespace audiotest {

inline std::vector<uint8_t> Mp3Fixture_tone_44k_stereo()
{
    return std::vector<uint8_t>(Tone44kStereo, Tone44kStereo + Tone44kStereoSize);
}

inline std::vector<uint8_t> Mp3Fixture_tone_22k_mono()
{
    return std::vector<uint8_t>(Tone22kMono, Tone22kMono + Tone22kMonoSize);
}

inline std::vector<uint8_t> Mp3Fixture_tone_tagged()
{
    return std::vector<uint8_t>(ToneTagged, ToneTagged + ToneTaggedSize);
}

// 12 seconds made at 44.1 kHz stereo: 441 Hz by lame -V4, 551.25 Hz by
// lame -V9 (which makes 22.05 kHz of it).
inline std::vector<uint8_t> Mp3Fixture_vbr_v4()
{
    return std::vector<uint8_t>(ToneVbrV4, ToneVbrV4 + ToneVbrV4Size);
}

inline std::vector<uint8_t> Mp3Fixture_vbr_v9()
{
    return std::vector<uint8_t>(ToneVbrV9, ToneVbrV9 + ToneVbrV9Size);
}

// 441 Hz at 44.1 kHz stereo, one second at 128 kbit/s with the LAME tag.
inline std::vector<uint8_t> Mp3Fixture_cbr_lame()
{
    return std::vector<uint8_t>(ToneCbrLame, ToneCbrLame + ToneCbrLameSize);
}

}  // namespace audiotest
