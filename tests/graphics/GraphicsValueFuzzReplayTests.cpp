#include "../fuzz/FuzzCorpus.h"
#include "../fuzz/GraphicsValueFuzzEntryPoints.h"
#include "../fuzz/ImageTextureFuzzEntryPoints.h"

#include <gtest/gtest.h>

namespace {

// Bounded fixed-seed passes of the colour text, serialised bitmap and image
// to texture entry points, from their committed seeds, under the build's
// sanitizers.
TEST(GraphicsValueFuzzReplay, ColorTextsParseByTheirRules)
{
    EXPECT_GT(zv::fuzz::ReplayFuzzCorpus("ColorParseFuzzer", 20261231, 60, zv::fuzz::FuzzColorParse), 0u);
}

TEST(GraphicsValueFuzzReplay, SerialisedBitmapsReadBackWithinTheirBytes)
{
    EXPECT_GT(zv::fuzz::ReplayFuzzCorpus("BitmapDeserializeFuzzer", 20270101, 120, zv::fuzz::FuzzBitmapDeserialize), 0u);
}

TEST(ImageTextureFuzzReplay, ImagesBecomeTexturesOfTheirSizeOrAreRefused)
{
    for (bool platformLoading : {false, true}) {
        zv::fuzz::RecordingGraphicsEnvironment environment(platformLoading);
        EXPECT_GT(zv::fuzz::ReplayFuzzCorpus("ImageTextureFuzzer", 20270102, 40,
                                             [&](const uint8_t* data, size_t size) {
                                                 zv::fuzz::FuzzImageTexture(environment, data, size);
                                             }),
                  0u);
    }
}

}  // namespace
