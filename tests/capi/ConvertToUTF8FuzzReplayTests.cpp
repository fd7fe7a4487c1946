#include "../fuzz/ExportedTextFuzzEntryPoints.h"
#include "../fuzz/FuzzCorpus.h"

#include <gtest/gtest.h>

namespace {

// A bounded fixed-seed pass of the exported UTF-8 conversion over the
// committed texts (ASCII, UTF-8, Shift_JIS, EUC-JP, UTF-16) and mutations
// of them, read as text of this process's code page.
TEST(ConvertToUTF8FuzzReplay, ExportedConversionsMatchTheConverter)
{
    zv::fuzz::ExportedTextOracle oracle;
    EXPECT_GT(zv::fuzz::ReplayFuzzCorpus("ConvertToUTF8Fuzzer", 20270105, 100,
                                         [&](const uint8_t* data, size_t size) {
                                             zv::fuzz::FuzzConvertToUTF8String(oracle, data, size);
                                         }),
              0u);
}

}  // namespace
