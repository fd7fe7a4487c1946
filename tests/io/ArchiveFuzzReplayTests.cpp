/*
 * Builds three small packages in memory, then passes each one to FuzzArchive unchanged and in 300
 * mutated forms, 903 runs in all. There are no expectations: the test passes when each run
 * returns, and an exception that escapes fails it. One mutator serves all seeds, so its random
 * sequence runs on from one package to the next and the order of the seeds decides which inputs
 * are made.
 */
#include "../fuzz/ArchiveFuzzEntryPoints.h"

#include "ArchiveTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

// Replays mutated packages through the libFuzzer target's entry point, so
// that every build runs a bounded fuzz pass under its sanitizers. The
// engine's raw output is used, never a distribution, so the sequence is the
// same with every standard library.
class Mutator
{
public:
    explicit Mutator(uint32_t seed) : mEngine(seed) {}

    iotest::Bytes Mutate(const iotest::Bytes& input)
    {
        iotest::Bytes bytes = input;
        // One to four changes; the loop ends early if a cut leaves nothing to change.
        const int steps = 1 + static_cast<int>(Next(4));
        for (int i = 0; i < steps && !bytes.empty(); ++i) {
            // Drawn before the kind of change; swapping the two draws would change the whole
            // sequence for a given seed.
            const size_t at = Next(static_cast<uint32_t>(bytes.size()));
            switch (Next(5)) {
            case 0:
                bytes[at] = static_cast<uint8_t>(Next(256));
                break;
            case 1:
                bytes[at] ^= static_cast<uint8_t>(1u << Next(8));
                break;
            case 2:
                // A header field or the count set to an extreme.
                if (at + 4 <= bytes.size()) {
                    const uint32_t extremes[] = {0, 1, 0x7FFFFFFF, 0x80000000u, 0xFFFFFFFFu, 0xFFFFFFF5u};
                    const uint32_t value = extremes[Next(6)];
                    for (int b = 0; b < 4; ++b) {
                        // Rounds the position down to a multiple of 4, where the fields lie, and
                        // writes the low byte first: at 10 changes bytes 8 to 11. The size check
                        // above keeps the write inside.
                        bytes[at / 4 * 4 + b] = static_cast<uint8_t>(value >> (8 * b));
                    }
                }
                break;
            case 3:
                // Keeps the bytes before the position; position 0 empties the package.
                bytes.resize(at);
                break;
            default:
                // Inserts 16 equal bytes, so what follows moves by a whole block and keeps its
                // alignment to blocks.
                bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), 16, static_cast<uint8_t>(Next(256)));
                break;
            }
        }
        return bytes;
    }

private:
    // The modulo is slightly uneven, which does not matter here. A bound of 0 gives 0 instead of
    // dividing by zero.
    uint32_t Next(uint32_t bound) { return bound == 0 ? 0 : static_cast<uint32_t>(mEngine() % bound); }

    std::mt19937 mEngine;
};

TEST(ArchiveFuzzReplay, MutatedPackagesRaiseOnlyEngineExceptions)
{
    // The entries mix usable names with an empty one and ones holding "..", and data of exactly
    // one block with data that needs padding.
    zvpack::ArchiveWriter writer;
    writer.AddEntry(iotest::W("a.txt"), iotest::MakeBytes("alpha"));
    writer.AddEntry(iotest::W(""), iotest::Bytes());
    writer.AddEntry(iotest::W("sub/../b.bin"), iotest::Pattern(70));
    writer.AddEntry(iotest::W("../up.bin"), iotest::Pattern(3));
    writer.AddEntry(iotest::W("123456789"), iotest::Pattern(16));
    const std::vector<iotest::Bytes> seeds = {
        writer.Build(""),
        writer.Build(zv::fuzz::ArchiveFuzzPassword),
        zvpack::ArchiveWriter().Build(""),
    };
    iotest::TempDirectory dir;
    const std::string scratch = dir.Path("scratch.zva");
    Mutator mutator(20261226);
    for (const iotest::Bytes& seed : seeds) {
        zv::fuzz::FuzzArchive(scratch.c_str(), seed.data(), seed.size());
        for (int i = 0; i < 300; ++i) {
            const iotest::Bytes input = mutator.Mutate(seed);
            zv::fuzz::FuzzArchive(scratch.c_str(), input.data(), input.size());
        }
    }
}

}  // namespace
