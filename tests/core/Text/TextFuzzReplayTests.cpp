/*
 * Runs fuzz entry points as ordinary unit tests: each test hands Replay a list of seeds, an
 * alphabet of bytes, a number of its own and one entry point. The decoder, conversion and stream
 * reader tests share one seed table whose first two bytes are selectors; where an entry point
 * takes a different prefix, the test rebuilds the front of each seed and keeps the text behind it.
 * The test bodies assert nothing themselves, so a failure has to come from Replay or the entry
 * point it is given.
 */
#include "../../fuzz/StreamFuzzEntryPoints.h"
#include "../../fuzz/TextFuzzEntryPoints.h"
#include "FuzzReplay.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zvtest::Replay;

// Appends one char at a time, so zero bytes stay in the string and values above 0x7F need no cast
// in the seed tables. B({7, 0, 0x82}) has length 3.
std::string B(std::initializer_list<int> bytes)
{
    std::string text;
    for (int b : bytes) {
        text += static_cast<char>(b);
    }
    return text;
}

// Selector bytes first, then text in the encodings' own shapes: UTF-8 with
// a signature and a four-byte character, UTF-16 with a pair, Shift_JIS and
// EUC-JP sequences, a zero byte.
const std::vector<std::string> kEncodedSeeds = {
    B({1, 0}) + "plain ascii\r\n",
    B({2, 3, 0xEF, 0xBB, 0xBF, 'a', 0xE3, 0x81, 0x82, 0xF0, 0x9F, 0x98, 0x80, 0xFF, 0x80, 5}),
    B({3, 1, 'a', 0, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xDC, 0x42, 0, 3}),
    B({4, 2, 0x00, 0xF6, 0x01, 0x00, 0x41, 0, 0, 0, 0x00, 0x00, 0x11, 0x00, 6}),
    B({5, 0, 0xA4, 0xA2, 0x8E, 0xB1, 0x8F, 0xB0, 0xA1, 'x', 0xA4, 4}),
    B({9, 1, 0x82, 0xA0, 0x83, 0x41, 0xA1, 0x81, 0x7F, 0x82, 0, 'z', 2}),
    B({10, 3, 0xB0, 0xA1, 0xC8, 0xFE, 0x81, 0x41, 0xA4, 0x40, 7}),
    B({6, 0, 'c', 'a', 'f', 0xC3, 0xA9, 0xE9, '\n', 1}),
    B({7, 0, 0x82, 0xA0, 0x82}),
};
const char kEncodedAlphabet[] = "\x00\x01\x0a\x0d\x41\x7f\x80\x81\x82\x8e\x8f\xa0\xa1\xa4\xbb\xbf\xc3\xd8\xdc\xdf\xe3"
                                "\xef\xf0\xfe\xff";

TEST(TextFuzzReplay, DecodersSurviveMutationsAndSplits)
{
    // The alphabet begins with a zero byte, so its length must come from sizeof; built from the
    // pointer alone the string would be empty. The 1 taken off is the literal's terminator.
    Replay(kEncodedSeeds, std::string(kEncodedAlphabet, sizeof(kEncodedAlphabet) - 1), 0x5EED0101u,
           zv::fuzz::text::FuzzDecoders);
}

TEST(TextFuzzReplay, ConvertSurvivesMutations)
{
    std::vector<std::string> seeds;
    // Byte 0 stays, three new bytes replace the second selector, and the text from index 2
    // follows. The seed {1, 0, "plain ascii"...} becomes {1, 2, 9, 40, "plain ascii"...}.
    for (const std::string& seed : kEncodedSeeds) {
        // A destination and the settings before the text.
        seeds.push_back(seed.substr(0, 1) + B({seed[0] + 1, 9, 40}) + seed.substr(2));
    }
    Replay(seeds, std::string(kEncodedAlphabet, sizeof(kEncodedAlphabet) - 1), 0x5EED0102u,
           zv::fuzz::text::FuzzConvert);
}

TEST(TextFuzzReplay, EncodingConverterJoinsPiecesAsTheWhole)
{
    std::vector<std::string> seeds;
    for (const std::string& seed : kEncodedSeeds) {
        seeds.push_back(seed.substr(0, 1) + B({1, 1, 3}) + seed.substr(2));
    }
    Replay(seeds, std::string(kEncodedAlphabet, sizeof(kEncodedAlphabet) - 1), 0x5EED0103u,
           zv::fuzz::text::FuzzEncodingConverter);
}

TEST(TextFuzzReplay, CompositeFormatsSurviveMutations)
{
    // Besides valid items these hold escaped braces, an item without its end, a lone closing
    // brace, and an index and a width too large for 32 bits.
    const std::vector<std::string> seeds = {
        "{0}-{1} {2} {3} {4} {5} {6}", "{{{0,-8:X4}}}|{1,6:F2}|{6:E3}", "{0:D12}{0:x}{1:e}{1:G}{2:Z}",
        "{3:X}{4,  -3 :}{5,99999999999}", "{7}", "{0", "}", "{99999999999999999999}",
    };
    Replay(seeds, "{}0123456789,:- XxDdFfEe", 0x5EED0104u, zv::fuzz::text::FuzzCompositeFormat);
}

TEST(TextFuzzReplay, WidePrintfSurvivesMutations)
{
    // Bytes from 0xE0 start a directive: flags, width, precision, then the
    // conversion's choice.
    const std::vector<std::string> seeds = {
        B({'a', 0xE0, 0x00, 5, 0, 0, '|', 0xE0, 0x41, 10, 3, 2, 0xE0, 0x60, 0xF9, 0xFA, 0, 0xE0, 1, 0, 0, 1}),
        B({'%', 0xE0, 0xFF, 0xF5, 0xF5, 0, 0xC1, 0x20, 0xE0, 0x80, 0, 0, 3}),
        B({0xE0, 0x20, 0, 0, 0, 0xE0, 0x40, 0, 0xFF, 4, 0xE0, 0, 0, 0, 3, 0xE0, 0, 0, 0, 4, 0xE0, 0, 0, 0, 1}),
    };
    // The explicit length 12 keeps the zero byte in second place from ending the alphabet after
    // one character.
    Replay(seeds, std::string("\xE0\x00\x01\x20\x40\x60\x80\xFF\xF5\xFAz%", 12), 0x5EED0105u,
           zv::fuzz::text::FuzzWidePrintf);
}

TEST(TextFuzzReplay, PathParsingSurvivesMutations)
{
    const std::vector<std::string> seeds = {
        "C:\\dir\\sub/../file.name.ext", "//server/share/./a/b/", "relative/.././x.", "\\\\?\\C:\\",
        std::string(300, 'a') + "/b.c", "a:b:c/..//..", B({0x82, 0x5C, '/', 0xE3, 0x81, 0x82, '.', 't', 0, 'x'}),
    };
    Replay(seeds, "/\\.:aC\x82\x5c\xe3 ", 0x5EED0106u, zv::fuzz::text::FuzzPathParsing);
}

TEST(TextFuzzReplay, NumberParsingSurvivesMutations)
{
    // The first byte is kept apart from the digits by B. The texts include values at the edges:
    // twenty nines exceed 64 bits, 2.5e-320 is subnormal as a double, and 600 nines overflow one.
    const std::vector<std::string> seeds = {
        B({0}) + "  -0x7fffffff", B({1}) + "1010102", B({2}) + "0777 ", B({3}) + "99999999999999999999",
        B({4}) + "+ffFFz", B({3}) + "1e308 2.5e-320 -inf nan 0x1p3", B({6}) + "zz", B({3}) + std::string(600, '9'),
    };
    Replay(seeds, "0123456789abcdefxX+-. eEpP\t\nin", 0x5EED0107u, zv::fuzz::text::FuzzNumberParsing);
}

TEST(StreamFuzzReplay, StreamReaderReadsAlikeInAnyChunks)
{
    std::vector<std::string> seeds;
    for (const std::string& seed : kEncodedSeeds) {
        // The copy keeps the two selector bytes once; each pass appends the text after them plus
        // five line-break bytes, so the loop ends even for short seeds. The 5-byte seed grows by 8
        // a pass and stops at 2101 bytes.
        std::string text = seed;
        // Long enough to cross the reader's 1024-byte chunks.
        while (text.size() < 2100) {
            text += seed.substr(2) + "\r\n\r\r\n";
        }
        seeds.push_back(text);
    }
    Replay(seeds, std::string(kEncodedAlphabet, sizeof(kEncodedAlphabet) - 1), 0x5EED0108u,
           zv::fuzz::stream::FuzzStreamReader);
}

TEST(StreamFuzzReplay, BinaryReaderStopsOnlyAtTheEnd)
{
    const std::vector<std::string> seeds = {
        B({16, 3, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) + std::string(40, '\x5a'),
        B({8, 0, 0x83, 0x84, 0x87, 0xA8, 0x98, 0xCC, 0xFD, 0x1E, 1, 2, 3}),
        B({31, 5}) + std::string(31, '\x04') + std::string(100, '\xff'),
    };
    // An array and not a pointer, so that sizeof gives the ten bytes plus terminator despite the
    // leading zero.
    const char alphabet[] = "\x00\x01\x04\x07\x08\x0b\x0c\x0d\x8f\xff";
    Replay(seeds, std::string(alphabet, sizeof(alphabet) - 1), 0x5EED0109u, zv::fuzz::stream::FuzzBinaryReader);
}

}  // namespace
