#include "../fuzz/FuzzCorpus.h"
#include "../fuzz/GLEffectEntryPoints.h"
#include "../fuzz/PngChunks.h"
#include "../fuzz/PngEntryPoints.h"

#include <gtest/gtest.h>

namespace {

// The PNG and effect-text targets' committed seeds and bounded fixed-seed
// mutations of them; the PNG mutations mostly keep their chunk checksums,
// as the fuzzer's do.
TEST(GraphicsCorpusReplay, TheCommittedImagesAndTheirMutationsRunClean)
{
    EXPECT_GT(zv::fuzz::ReplayFuzzCorpusRepaired("PngReaderFuzzer", 20270112, 80, zv::fuzz::RepairChunkCrcs,
                                                 zv::fuzz::FuzzPngReader),
              0u);
}

TEST(GraphicsCorpusReplay, TheCommittedEffectTextsAndTheirMutationsRunClean)
{
    EXPECT_GT(zv::fuzz::ReplayFuzzCorpus("GLEffectFuzzer", 20270113, 60,
                                         [](const uint8_t* data, size_t size) {
                                             zv::fuzz::FuzzGLEffectReader(data, size);
                                         }),
              0u);
}

}  // namespace
