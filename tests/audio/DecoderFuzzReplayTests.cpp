#include "../fuzz/AudioFuzzEntryPoints.h"

#include "FuzzSeeds.h"

#include <gtest/gtest.h>

namespace {

// Bounded fixed-seed passes of the Ogg Vorbis and MP3 libFuzzer entry
// points, under the build's sanitizers and on both targets' libraries.
TEST(DecoderFuzzReplayTest, MutatedOggFilesAreReadSafely)
{
    audiotest::ForEachFuzzInput(audiotest::OggFuzzSeeds(), 400,
                                [](const audiotest::Bytes& input) { zv::fuzz::FuzzOgg(input.data(), input.size()); });
}

TEST(DecoderFuzzReplayTest, MutatedMp3FilesAreReadSafely)
{
    audiotest::ForEachFuzzInput(audiotest::Mp3FuzzSeeds(), 300,
                                [](const audiotest::Bytes& input) { zv::fuzz::FuzzMp3(input.data(), input.size()); });
}

}  // namespace
