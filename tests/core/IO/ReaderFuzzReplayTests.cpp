/*
 * Replays mutated JSON and XML texts through the fuzz entry points of the readers as part of the
 * normal test run. Each test hands the shared helper its seeds, an alphabet, a fixed number of its
 * own and one entry point.
 */
#include "../../fuzz/ReaderFuzzEntryPoints.h"
#include "FuzzReplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zvtest::Replay;

// The runs of 600 brackets, one closed and one left open, try deep nesting, and 1e999 lies beyond
// the range of a double.
const std::vector<std::string> kJsonSeeds = {
    "{\"a\": [1, true, null, \"x\\u00e9\\ud83d\\ude00\"], \"b\": {\"c\": -1.5e3}}",
    "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]",
    "{\"vertexShaders\": [\"a.vs\"], \"pixelShaders\": []}",
    "\"\\b\\f\\n\\r\\t\\/\\\\\\\"\"",
    "1e999",
    std::string(600, '[') + std::string(600, ']'),
    std::string(600, '{'),
};
// The backslash, the u, the digits and the letters D and C let mutations form surrogate escapes.
const char kJsonAlphabet[] = "{}[]:,\"\\u0123456789.eE+-ntrufals \n\r\tDC8\x80\xff";

const std::vector<std::string> kXmlSeeds = {
    "<?xml version=\"1.0\"?>\n<!-- c-d --><r a=\"1\" b=\"&amp;\">t&nbsp;x&lt;<e/></r>",
    "<strings><string name=\"k\">v</string><string name=\"j\"/></strings>",
    "<a><b><c x=\"1\" y=\"2\">&quot;&apos;&gt;</c></b></a>",
    "<?pi data?><!----><x/>",
};
const char kXmlAlphabet[] = "<>/?!-=\"'&;:_.ax1 \n\r\t\x80\xe3";

TEST(ReaderFuzzReplay, JsonReaderSurvivesMutations)
{
    Replay(kJsonSeeds, kJsonAlphabet, 0x5EED0001u, zv::fuzz::FuzzJsonReader);
}

TEST(ReaderFuzzReplay, JsonReader2SurvivesMutations)
{
    Replay(kJsonSeeds, kJsonAlphabet, 0x5EED0002u, zv::fuzz::FuzzJsonReader2);
}

TEST(ReaderFuzzReplay, XmlReaderSurvivesMutations)
{
    Replay(kXmlSeeds, kXmlAlphabet, 0x5EED0003u, zv::fuzz::FuzzXmlReader);
}

}  // namespace
