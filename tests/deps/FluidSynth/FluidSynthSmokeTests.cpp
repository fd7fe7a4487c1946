// FluidSynth with Debian's General MIDI sound font, the Linux MIDI output:
// a note played on a synthesiser without an audio driver renders samples.
#include <fluidsynth.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

TEST(Dependencies, FluidSynthRendersANoteFromTheSoundFont)
{
    fluid_settings_t* settings = new_fluid_settings();
    ASSERT_NE(nullptr, settings);
    fluid_settings_setnum(settings, "synth.sample-rate", 44100.0);
    fluid_synth_t* synth = new_fluid_synth(settings);
    ASSERT_NE(nullptr, synth);
    ASSERT_NE(FLUID_FAILED, fluid_synth_sfload(synth, "/usr/share/sounds/sf2/TimGM6mb.sf2", 1));

    std::vector<int16_t> frames(2 * 4410);
    ASSERT_EQ(FLUID_OK, fluid_synth_noteon(synth, 0, 60, 100));
    ASSERT_EQ(FLUID_OK, fluid_synth_write_s16(synth, 4410, frames.data(), 0, 2, frames.data(), 1, 2));
    int peak = 0;
    for (int16_t sample : frames) {
        peak = std::abs(sample) > peak ? std::abs(sample) : peak;
    }
    EXPECT_GT(peak, 100);

    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
}

}  // namespace
