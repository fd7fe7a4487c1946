/*
 * Turns the engine's volume, pitch, reverb and tick values into the units of the MIDI back ends,
 * with plain arithmetic and no state.
 */
#include "Audio/MidiParameters.h"

#include <cmath>

namespace zv::detail {

namespace {

constexpr float MaxReverbTime = 800.0f;
constexpr float MinReverbTime = 0.001f;

}  // namespace

int32_t MidiParameters::GetMasterVolume(float volume)
{
    // Written as a negated comparison so that NaN also becomes 0.
    const float clamped = !(volume > 0.0f) ? 0.0f : (volume > 1.0f ? 1.0f : volume);
    const auto percent = static_cast<int32_t>(clamped * 100.0f);
    // Volume 0.5 gives attenuation 35 and level 100 - 1225 = -1125; volume 0 gives -4800.
    const int32_t attenuation = (100 - percent) * 70 / 100;
    const int32_t level = 100 - attenuation * attenuation;
    return level > 100 ? 100 : level;
}

float MidiParameters::GetVolumeAmplitude(float volume)
{
    // The level counts hundredths of a decibel: -1125 gives about 0.27, and 100 about 1.12.
    return std::pow(10.0f, static_cast<float>(GetMasterVolume(volume)) / 2000.0f);
}

uint32_t MidiParameters::GetFrequency(float pitch)
{
    const float clamped = !(pitch > 0.0f) ? 0.0f : pitch;
    return static_cast<uint32_t>(clamped * 100.0f) * BaseFrequency / 100;
}

float MidiParameters::ClampReverbLevel(float reverbLevel)
{
    if (!(reverbLevel > 0.0f)) {
        return 0.0f;
    }
    return reverbLevel > 1.0f ? 1.0f : reverbLevel;
}

float MidiParameters::GetReverbTime(float reverbLevel)
{
    return MinReverbTime + (MaxReverbTime - MinReverbTime) * ClampReverbLevel(reverbLevel);
}

uint32_t MidiParameters::ToMusicTime(uint32_t tick, uint32_t timeDivision)
{
    if (timeDivision == 0) {
        return 0;
    }
    // The product needs 64 bits. Tick 240 at division 480 gives half of MusicTimePerQuarterNote.
    const uint64_t time = static_cast<uint64_t>(tick) * MusicTimePerQuarterNote / timeDivision;
    return time > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(time);
}

uint32_t MidiParameters::ToFileTicks(uint32_t musicTime, uint32_t timeDivision)
{
    // Rounds down, so a trip through both conversions may lose a tick.
    return static_cast<uint32_t>(static_cast<uint64_t>(musicTime) * timeDivision / MusicTimePerQuarterNote);
}

}  // namespace zv::detail
