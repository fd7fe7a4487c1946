#include "../fuzz/AudioFuzzEntryPoints.h"

#include "FuzzSeeds.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using audiotest::Bytes;

// Bounded fixed-seed passes of the Ogg Vorbis and MP3 libFuzzer entry
// points, under the build's sanitizers and on both targets' libraries.
TEST(DecoderFuzzReplayTest, MutatedOggFilesAreReadSafely)
{
    audiotest::ForEachFuzzInput(audiotest::OggFuzzSeeds(), 400,
                                [](const Bytes& input) { zv::fuzz::FuzzOgg(input.data(), input.size()); });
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
    audiotest::ForEachFuzzInput(audiotest::Mp3FuzzSeeds(), 300,
                                [](const Bytes& input) { zv::fuzz::FuzzMp3(input.data(), input.size()); });
}

}  // namespace
