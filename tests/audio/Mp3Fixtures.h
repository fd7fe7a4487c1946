#pragma once

// The MP3 fixtures of tests/audio/data (made by make-mp3-fixtures), built
// into the programs: under Wine a test cannot count on reaching the source
// tree by its host path.
#include "Tone22kMono.h"
#include "Tone44kStereo.h"
#include "ToneTagged.h"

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

}  // namespace audiotest
