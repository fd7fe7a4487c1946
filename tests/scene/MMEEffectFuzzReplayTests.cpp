#include "../fuzz/FuzzCorpus.h"
#include "../fuzz/MMEEffectFuzzEntryPoints.h"
#include "../fuzz/MMEScriptFuzzEntryPoints.h"

#include <gtest/gtest.h>

namespace {

// A bounded fixed-seed pass of the MME analysis entry point over the
// committed effect texts and mutations of them, on the recording device.
TEST(MMEEffectFuzzReplay, UserEffectsAreAnalysedOrRefused)
{
    zv::fuzz::MMEEffectEnvironment environment;
    EXPECT_GT(zv::fuzz::ReplayFuzzCorpus("MMEEffectFuzzer", 20270103, 60,
                                         [&](const uint8_t* data, size_t size) {
                                             zv::fuzz::FuzzMMEEffect(environment, data, size);
                                         }),
              0u);
}

// The script target's committed seeds and bounded mutations of them.
TEST(MMEScriptFuzzReplay, TheCommittedScriptsAndTheirMutationsRunClean)
{
    EXPECT_GT(zv::fuzz::ReplayFuzzCorpus("MMEScriptFuzzer", 20270116, 80,
                                         [](const uint8_t* data, size_t size) { zv::fuzz::FuzzMMEScript(data, size); }),
              0u);
}

}  // namespace
