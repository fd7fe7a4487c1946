/*
 * Runs each fuzz entry point of the table over its corpus as an ordinary unit test. The target
 * name selects the corpus, and the entry function receives the resulting bytes.
 */
#include "../fuzz/FuzzCorpus.h"
#include "../fuzz/ReaderFuzzEntryPoints.h"
#include "../fuzz/StreamFuzzEntryPoints.h"
#include "../fuzz/TextFuzzEntryPoints.h"

#include <gtest/gtest.h>

namespace {

// The committed seeds of the core's fuzz targets, and bounded fixed-seed
// mutations of them, through the targets' entry points.
struct CorpusCase
{
    const char* target;
    void (*entry)(const uint8_t*, size_t);
};

const CorpusCase kCases[] = {
    {"JsonReaderFuzzer", zv::fuzz::FuzzJsonReader},
    {"JsonReader2Fuzzer", zv::fuzz::FuzzJsonReader2},
    {"XmlReaderFuzzer", zv::fuzz::FuzzXmlReader},
    {"DecoderFuzzer", zv::fuzz::text::FuzzDecoders},
    {"EncodingConvertFuzzer", zv::fuzz::text::FuzzConvert},
    {"EncodingConverterFuzzer", zv::fuzz::text::FuzzEncodingConverter},
    {"CompositeFormatFuzzer", zv::fuzz::text::FuzzCompositeFormat},
    {"WidePrintfFuzzer", zv::fuzz::text::FuzzWidePrintf},
    {"PathParsingFuzzer", zv::fuzz::text::FuzzPathParsing},
    {"NumberParsingFuzzer", zv::fuzz::text::FuzzNumberParsing},
    {"StreamReaderFuzzer", zv::fuzz::stream::FuzzStreamReader},
    {"BinaryReaderFuzzer", zv::fuzz::stream::FuzzBinaryReader},
};

TEST(CoreCorpusReplay, TheCommittedSeedsAndTheirMutationsRunClean)
{
    // Goes up by one per row, so the twelfth target runs with the start value plus 11. A row
    // inserted in the middle changes the seeds of the rows after it.
    uint32_t seed = 20270110;
    for (const CorpusCase& c : kCases) {
        SCOPED_TRACE(c.target);
        // A result of zero fails the test, so a target without any replayed input does not pass
        // unnoticed. The check is not fatal, and the remaining targets still run.
        EXPECT_GT(zv::fuzz::ReplayFuzzCorpus(c.target, seed++, 20, c.entry), 0u);
    }
}

}  // namespace
