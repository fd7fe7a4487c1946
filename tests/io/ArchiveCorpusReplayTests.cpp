#include "../fuzz/ArchiveFuzzEntryPoints.h"
#include "../fuzz/FuzzCorpus.h"

#include "ArchiveTestSupport.h"

#include <gtest/gtest.h>

namespace {

// The archive target's committed packages (plain, with the fuzz password,
// empty) and bounded fixed-seed mutations of them.
TEST(ArchiveFuzzReplay, TheCommittedPackagesAndTheirMutationsRunClean)
{
    iotest::TempDirectory dir;
    const std::string scratch = dir.Path("corpus.zva");
    EXPECT_GT(zv::fuzz::ReplayFuzzCorpus("ArchiveFuzzer", 20270111, 60,
                                         [&](const uint8_t* data, size_t size) {
                                             zv::fuzz::FuzzArchive(scratch.c_str(), data, size);
                                         }),
              0u);
}

}  // namespace
