#include "../fuzz/AudioFuzzEntryPoints.h"

#include "DecoderTestSupport.h"
#include "FuzzMutator.h"
#include "Mp3Fixtures.h"

#include <gtest/gtest.h>

namespace {

using audiotest::Bytes;
using audiotest::Mutator;

// Bounded fixed-seed passes of the Ogg Vorbis and MP3 libFuzzer entry
// points, under the build's sanitizers and on both targets' libraries.
void Replay(const Bytes& seed, uint32_t seedValue, int rounds, void (*entry)(const uint8_t*, size_t))
{
    Mutator mutator(seedValue);
    entry(seed.data(), seed.size());
    for (int i = 0; i < rounds; ++i) {
        const Bytes input = mutator.Mutate(seed);
        entry(input.data(), input.size());
    }
}

TEST(DecoderFuzzReplayTest, MutatedOggFilesAreReadSafely)
{
    audiotest::OggTone tone;
    tone.channels = 1;
    tone.rate = 8000;
    tone.samples = 3000;
    tone.comments = {"LOOPSTART=100", "LOOPLENGTH=2000"};
    Replay(audiotest::EncodeOgg(tone), 20261227, 400, &zv::fuzz::FuzzOgg);
}

TEST(DecoderFuzzReplayTest, MutatedMp3FilesAreReadSafely)
{
    Bytes crafted = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4, 0xFF, 0xFB, 0x90, 0x00};
    crafted.resize(900, 0x55);
    Replay(audiotest::Mp3Fixture_tone_22k_mono(), 20261228, 300, &zv::fuzz::FuzzMp3);
    Replay(crafted, 20261229, 300, &zv::fuzz::FuzzMp3);
}

}  // namespace
