#pragma once

#include <fluidsynth.h>

#include <cstdint>
#include <string>

namespace zv::detail {

// One FluidSynth synthesiser with its sound font and a MIDI file player,
// rendering on the caller's thread in sample time, so that a render is the
// same every time. The file player is made anew for every start.
class FluidSynthSynth
{
public:
    // Raised from FluidSynth's 0.2, which leaves General MIDI sound fonts
    // far below the level of the engine's PCM sounds.
    static constexpr double SynthGain = 0.6;

    // zv::InvalidOperationException when the synthesiser or the sound font
    // cannot be made.
    FluidSynthSynth(const std::string& soundFontPath, uint32_t sampleRate, float reverbLevel);
    ~FluidSynthSynth();
    FluidSynthSynth(const FluidSynthSynth&) = delete;
    FluidSynthSynth& operator=(const FluidSynthSynth&) = delete;

    // zv::InvalidFormatException when FluidSynth's file player refuses the
    // file, which it tells only by playing nothing: the file is loaded on a
    // synthesiser without a sound font and a first block is rendered.
    static void CheckAccepted(const uint8_t* data, uint32_t size);

    // Starts the file from tick 0, every sounding note cut; with looping,
    // the end seeks to loopTick (file ticks). The bytes must outlive the
    // start: FluidSynth reads them as it plays.
    void Start(const uint8_t* data, uint32_t size, bool loop, uint32_t loopTick);
    void StopNotes();
    // Interleaved 16-bit stereo frames.
    void Render(int16_t* frames, uint32_t frameCount);
    // True once a non-looping file has reached its last tick.
    bool HasEnded() const { return mEnded; }
    uint32_t GetCurrentTick() const;
    // Known once the file has started to play; kept after it stopped.
    uint32_t GetTotalTicks() const { return mTotalTicks; }

private:
    // Runs inside FluidSynth's rendering; it must not throw.
    static int OnTick(void* data, int tick) noexcept;
    void DeletePlayer();

    fluid_settings_t* mSettings = nullptr;
    fluid_synth_t* mSynth = nullptr;
    fluid_player_t* mPlayer = nullptr;
    bool mLoop = false;
    uint32_t mLoopTick = 0;
    bool mEnded = false;
    uint32_t mTotalTicks = 0;
};

}  // namespace zv::detail
