#include "../fuzz/AudioFuzzEntryPoints.h"

#include "AudioTestSupport.h"
#include "FuzzMutator.h"

#include <gtest/gtest.h>

namespace {

using audiotest::Bytes;
using audiotest::WaveBuilder;

// Replays mutated WAVE files through the libFuzzer target's entry point, so
// that every build runs a bounded fuzz pass under its sanitizers.
using audiotest::Mutator;

TEST(WaveFuzzReplayTest, MutatedFilesAreReadSafely)
{
    const Bytes seeds[] = {
        WaveBuilder().Format(2, 44100, 16).Data(200).Get(),
        WaveBuilder().Chunk("LIST", 12).Format(1, 8000, 8, 2).Chunk("fact", 3).Data(97).Get(),
        WaveBuilder().Data(40).Format(1, 8000, 8).Get(),
    };
    Mutator mutator(20261226);
    for (const Bytes& seed : seeds) {
        zv::fuzz::FuzzWave(seed.data(), seed.size());
        for (int i = 0; i < 1500; ++i) {
            const Bytes input = mutator.Mutate(seed);
            zv::fuzz::FuzzWave(input.data(), input.size());
        }
    }
}

}  // namespace
