#pragma once

#include "AudioTestSupport.h"
#include "DecoderTestSupport.h"
#include "FuzzMutator.h"
#include "Mp3Fixtures.h"
#include "WaveFixtures.h"

#include <cstdint>
#include <vector>

// The seeds of the bounded fuzz replays of the audio readers, shared by the
// decoder replays of the audio program and the voice replay of the capture
// program, which plays the same inputs through the real voice layer.
namespace audiotest {

struct FuzzSeed
{
    Bytes bytes;
    uint32_t mutatorSeed;
};

inline std::vector<FuzzSeed> WaveFuzzSeeds()
{
    WaveLayout extensible;
    extensible.channels = 2;
    extensible.bits = 24;
    extensible.extensible = true;
    extensible.channelMask = 0x3;
    return {
        {WaveBuilder().Format(2, 44100, 16).Data(200).Get(), 20261226},
        {WaveBuilder().Chunk("LIST", 12).Format(1, 8000, 8, 2).Chunk("fact", 3).Data(97).Get(), 20261230},
        {WaveBuilder().Data(40).Format(1, 8000, 8).Get(), 20261231},
        {ToneWave(extensible, 440.0, 0.004), 20261232},
    };
}

inline std::vector<FuzzSeed> OggFuzzSeeds()
{
    OggTone tone;
    tone.channels = 1;
    tone.rate = 8000;
    tone.samples = 3000;
    tone.comments = {"LOOPSTART=100", "LOOPLENGTH=2000"};
    return {{EncodeOgg(tone), 20261227}};
}

inline std::vector<FuzzSeed> Mp3FuzzSeeds()
{
    Bytes crafted = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4, 0xFF, 0xFB, 0x90, 0x00};
    crafted.resize(900, 0x55);
    // The head of a variable-bitrate file: its Xing frame with the LAME tag
    // (whose counts then disagree with the frames there are) and frames of
    // many lengths.
    const Bytes vbr = Mp3Fixture_vbr_v4();
    return {{Mp3Fixture_tone_22k_mono(), 20261228},
            {crafted, 20261229},
            {Bytes(vbr.begin(), vbr.begin() + 3000), 20261230}};
}

// Each seed as it stands, then the given number of its mutations.
template <typename TVisit>
void ForEachFuzzInput(const std::vector<FuzzSeed>& seeds, int rounds, TVisit&& visit)
{
    for (const FuzzSeed& seed : seeds) {
        Mutator mutator(seed.mutatorSeed);
        visit(seed.bytes);
        for (int i = 0; i < rounds; ++i) {
            visit(mutator.Mutate(seed.bytes));
        }
    }
}

}  // namespace audiotest
