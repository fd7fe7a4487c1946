#include "../fuzz/AudioFuzzEntryPoints.h"

#include "MidiBuilder.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using audiotest::Bytes;
using audiotest::MidiBuilder;

// Replays mutated MIDI files through the libFuzzer target's entry point:
// single bytes, status and length bytes set to the values that matter to
// the walk, cuts and inserted bytes. The engine's raw output is used, never
// a distribution, so the sequence is the same with every standard library.
class MidiMutator
{
public:
    explicit MidiMutator(uint32_t seed) : mEngine(seed) {}

    Bytes Mutate(const Bytes& input)
    {
        static const uint8_t telling[] = {0x00, 0x07, 0x2F, 0x51, 0x6F, 0x7F, 0x80, 0x81, 0xB0,
                                          0xF0, 0xF1, 0xF7, 0xFE, 0xFF};
        Bytes bytes = input;
        const int steps = 1 + static_cast<int>(Next(4));
        for (int i = 0; i < steps && !bytes.empty(); ++i) {
            const size_t at = Next(static_cast<uint32_t>(bytes.size()));
            switch (Next(4)) {
            case 0:
                bytes[at] = static_cast<uint8_t>(Next(256));
                break;
            case 1:
                bytes[at] = telling[Next(sizeof(telling))];
                break;
            case 2:
                bytes.resize(at);
                break;
            default:
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), 1 + Next(4),
                             telling[Next(sizeof(telling))]);
                break;
            }
        }
        return bytes;
    }

private:
    uint32_t Next(uint32_t bound) { return bound == 0 ? 0 : static_cast<uint32_t>(mEngine() % bound); }

    std::mt19937 mEngine;
};

TEST(MidiFuzzReplayTest, MutatedFilesAreReadSafely)
{
    MidiBuilder sysEx;
    sysEx.Track().Event(0, {0xF0, 0x05, 1, 2, 3, 4, 0xF7}).Controller(10, 0, 111, 0).EndOfTrack();
    const Bytes seeds[] = {
        audiotest::MakeMelody(true),
        MidiBuilder().Track().Controller(0, 0, 7, 90).EndOfTrack().Track().Controller(960, 1, 111, 0)
            .Controller(0, 1, 7, 40).EndOfTrack().Get(),
        sysEx.Get(),
    };
    MidiMutator mutator(20261226);
    for (const Bytes& seed : seeds) {
        zv::fuzz::FuzzMidi(seed.data(), seed.size());
        for (int i = 0; i < 2000; ++i) {
            const Bytes input = mutator.Mutate(seed);
            zv::fuzz::FuzzMidi(input.data(), input.size());
        }
    }
}

}  // namespace
