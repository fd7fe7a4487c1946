#include "../../fuzz/FontFuzzEntryPoints.h"
#include "../../fuzz/FuzzCorpus.h"

#include <gtest/gtest.h>

namespace {

// The font target's committed seeds (small fonts made table by table, the
// zero-width glyph among them, and a collection of two) and bounded
// fixed-seed mutations of them.
TEST(FontFuzzReplay, TheCommittedFontsAndTheirMutationsRunClean)
{
    EXPECT_GT(zv::fuzz::ReplayFuzzCorpus("FontFuzzer", 20270114, 40, zv::fuzz::FuzzFontFile), 0u);
}

}  // namespace
