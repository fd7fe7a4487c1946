#include "../fuzz/FuzzCorpus.h"
#include "../fuzz/SoundFuzzEntryPoints.h"

#include <gtest/gtest.h>

namespace {

// A bounded fixed-seed pass of the sound bytes entry point over the
// committed WAVE, Ogg, MP3 and MIDI seeds and mutations of them, on the
// silent device.
TEST(SoundFuzzReplay, SoundBytesPlayOrAreRefused)
{
    zv::fuzz::SoundFuzzEnvironment environment;
    EXPECT_GT(zv::fuzz::ReplayFuzzCorpus("SoundBytesFuzzer", 20270104, 25,
                                         [&](const uint8_t* data, size_t size) {
                                             zv::fuzz::FuzzSoundBytes(environment, data, size);
                                         }),
              0u);
}

}  // namespace
