#include "../fuzz/AudioFuzzEntryPoints.h"

#include "DecoderTestSupport.h"
#include "FuzzMutator.h"
#include "Mp3Fixtures.h"

#include <gtest/gtest.h>

#include <string>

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

Bytes FromHex(const char* hex)
{
    Bytes bytes;
    for (const char* at = hex; at[0] != 0 && at[1] != 0; at += 2) {
        bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(at, 2), nullptr, 16)));
    }
    return bytes;
}

TEST(DecoderFuzzReplayTest, MutatedMp3FilesAreReadSafely)
{
    // Damaged MPEG-2 frames that a decoder whose feed was only reopened,
    // after a first pass, decoded otherwise than the first time.
    const Bytes damaged = FromHex(
        "fff340c400980900001f58180031b6dc8153aa754e98ea0eb1e077417617b500000000000000d252d7aeb77e1c8c4623"
        "1188c4b293077703160f87d408020ec101000000f94f0ff28ee1fe53cff47bfff83e04040e4803e1fca1cefe855c0010"
        "8208308181000029fff342c40b16f96d1eb1979a55555555555555555555555555555555555555555555555555555555"
        "555555555555555555555555555555555555550100631055555555555555555555555555555555555555555555555555"
        "5555555555555555555555555555555555fff342c46c0000034801c00000023455555555555555555555555555555555"
        "555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555555"
        "5555a40000000000000055555555555555555555555555555555");
    zv::fuzz::FuzzMp3(damaged.data(), damaged.size());
    Bytes crafted = {'I', 'D', '3', 3, 0, 0, 0, 0, 0, 4, 1, 2, 3, 4, 0xFF, 0xFB, 0x90, 0x00};
    crafted.resize(900, 0x55);
    Replay(audiotest::Mp3Fixture_tone_22k_mono(), 20261228, 300, &zv::fuzz::FuzzMp3);
    Replay(crafted, 20261229, 300, &zv::fuzz::FuzzMp3);
    // The head of a variable-bitrate file: its Xing frame with the LAME tag
    // (whose counts then disagree with the frames there are) and frames of
    // many lengths.
    const Bytes vbr = audiotest::Mp3Fixture_vbr_v4();
    Replay(Bytes(vbr.begin(), vbr.begin() + 3000), 20261230, 300, &zv::fuzz::FuzzMp3);
}

}  // namespace
