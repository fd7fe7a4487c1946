#include "../fuzz/AudioFuzzEntryPoints.h"

#include "FuzzSeeds.h"

#include <gtest/gtest.h>

namespace {

// Replays mutated WAVE files through the libFuzzer target's entry point, so
// that every build runs a bounded fuzz pass under its sanitizers.
TEST(WaveFuzzReplayTest, MutatedFilesAreReadSafely)
{
    audiotest::ForEachFuzzInput(audiotest::WaveFuzzSeeds(), 1500,
                                [](const audiotest::Bytes& input) { zv::fuzz::FuzzWave(input.data(), input.size()); });
}

}  // namespace
