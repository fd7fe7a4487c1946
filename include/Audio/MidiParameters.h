#pragma once

#include <cstdint>

namespace zv::detail {

// The arithmetic of MIDI playback, shared by the DirectMusic and FluidSynth
// back ends so that both follow one curve.
class MidiParameters
{
public:
    // Music time of the synthesisers: ticks per quarter note.
    static constexpr uint32_t MusicTimePerQuarterNote = 768;
    static constexpr uint32_t BaseFrequency = 22050;

    // A player volume of 0..1 as master volume in hundredths of a decibel:
    // 1 gives +100, 0.5 gives -1125, 0 gives -4800.
    static int32_t GetMasterVolume(float volume);
    // The master volume as an amplitude factor.
    static float GetVolumeAmplitude(float volume);
    // A pitch of 0.5..2 as the synthesiser's frequency: 1 gives 22050 Hz.
    static uint32_t GetFrequency(float pitch);
    // The reverb level (0..1; below 0 and NaN act as 0, above 1 as 1) as
    // the reverb time in milliseconds, 0.001 to 800.
    static float GetReverbTime(float reverbLevel);
    // The reverb level clamped to 0..1, NaN giving 0.
    static float ClampReverbLevel(float reverbLevel);
    // File ticks to music time. A division of 0 places nothing: 0, the
    // start.
    static uint32_t ToMusicTime(uint32_t tick, uint32_t timeDivision);
    // Music time back to file ticks; 0 for a division of 0.
    static uint32_t ToFileTicks(uint32_t musicTime, uint32_t timeDivision);
};

}  // namespace zv::detail
