/*
 * Feeds a fixed series of damaged PNG files to the fuzz target's reader entry point. Seeds builds
 * small well-formed images in several layouts, and ByteMutator turns them into broken ones with a
 * seeded generator. Some results go back into the pool, so later rounds damage files that are
 * damaged already. The test has no expectations of its own: it fails through a crash, a sanitizer
 * report or an exception that escapes.
 */
#include "../fuzz/PngChunks.h"
#include "../fuzz/PngEntryPoints.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using zv::fuzz::BuildPng;
using zv::fuzz::PngImage;

// Replays mutations of generated images through the libFuzzer target's
// entry point, so that every build runs a bounded fuzz pass under its
// sanitizers. Like the target, most mutations get their chunk checksums
// repaired. The engine's raw output is used, never a distribution, so the
// sequence is the same with every standard library.
class ByteMutator
{
public:
    explicit ByteMutator(uint32_t seed) : mEngine(seed) {}

    std::string Mutate(const std::string& input)
    {
        std::string bytes = input;
        const int steps = 1 + static_cast<int>(Next(4));
        for (int i = 0; i < steps; ++i) {
            // Next divides by its bound, so an empty string must not reach it; otherwise the
            // position is below the size.
            const size_t at = bytes.empty() ? 0 : Next(static_cast<uint32_t>(bytes.size()));
            switch (Next(6)) {
            case 0:
                if (!bytes.empty()) {
                    bytes[at] = static_cast<char>(Next(256));
                }
                break;
            case 1:
                if (!bytes.empty()) {
                    bytes[at] = static_cast<char>(bytes[at] ^ (1 << Next(8)));
                }
                break;
            case 2:
                if (!bytes.empty()) {
                    // Removes 1 to 16 bytes; erase stops at the end of the string by itself.
                    bytes.erase(at, 1 + Next(16));
                }
                break;
            case 3: {
                // Doubles a stretch in place. With 10 bytes and position 7 the length is 1 to 3,
                // so it never passes the end.
                const size_t length = bytes.empty() ? 0 : 1 + Next(static_cast<uint32_t>(bytes.size() - at));
                bytes.insert(at, bytes.substr(at, length));
                break;
            }
            case 4:
                // Cuts the file at the position; position 0 leaves it empty, which the other cases
                // allow for.
                bytes.resize(at);
                break;
            default:
                // Interesting values over a header field.
                if (at + 4 <= bytes.size()) {
                    const uint32_t values[] = {0, 1, 0x7FFFFFFF, 0xFFFFFFFF, 16, 65535};
                    const uint32_t value = values[Next(6)];
                    // Written with the high byte first, as PNG stores its numbers: 65535 becomes
                    // 00 00 FF FF.
                    for (int k = 0; k < 4; ++k) {
                        bytes[at + static_cast<size_t>(k)] = static_cast<char>(value >> (24 - 8 * k));
                    }
                }
                break;
            }
        }
        // Seven in eight get valid checksums, so that the damage gets past the checksum test; the
        // rest exercise that test.
        if (Next(8) != 0) {
            zv::fuzz::RepairChunkCrcs(reinterpret_cast<uint8_t*>(&bytes[0]), bytes.size());
        }
        // The cap keeps repeated doubling from growing the pooled files without limit.
        return bytes.size() > 8192 ? bytes.substr(0, 8192) : bytes;
    }

private:
    uint32_t Next(uint32_t bound) { return static_cast<uint32_t>(mEngine() % bound); }

    std::mt19937 mEngine;
};

std::vector<std::string> Seeds()
{
    std::vector<std::string> seeds;
    const struct
    {
        uint32_t width, height;
        uint8_t depth, type;
    } layouts[] = {{4, 3, 8, 6}, {5, 2, 8, 2}, {6, 2, 8, 0}, {9, 3, 1, 0}, {7, 2, 4, 3}, {3, 3, 16, 2}, {2, 2, 8, 4}};
    for (const auto& layout : layouts) {
        PngImage image;
        image.width = layout.width;
        image.height = layout.height;
        image.bitDepth = layout.depth;
        image.colorType = layout.type;
        const size_t rowBytes = zv::fuzz::PngRowBytes(image);
        for (size_t i = 0; i < rowBytes * layout.height; ++i) {
            // The cast keeps the low byte: i = 7 gives 270, stored as 14.
            image.rows += static_cast<char>(i * 37 + 11);
        }
        if (layout.type == 3) {
            // Sixteen entries cover every index that four bits can hold.
            for (int i = 0; i < 16 * 3; ++i) {
                image.palette += static_cast<char>(i * 5);
            }
            // The length is given because the last of the four alpha values is a zero byte.
            image.transparency = std::string("\x10\x80\xFF\x00", 4);
        }
        seeds.push_back(BuildPng(image));
    }
    return seeds;
}

TEST(PngFuzzReplay, ReaderSurvivesMutations)
{
    const std::vector<std::string> seeds = Seeds();
    std::vector<std::string> pool = seeds;
    for (const std::string& png : seeds) {
        zv::fuzz::FuzzPngReader(reinterpret_cast<const uint8_t*>(png.data()), png.size());
    }
    ByteMutator mutator(0x5EED0101u);
    for (int i = 0; i < 3000; ++i) {
        const std::string png = mutator.Mutate(pool[static_cast<size_t>(i) % pool.size()]);
        zv::fuzz::FuzzPngReader(reinterpret_cast<const uint8_t*>(png.data()), png.size());
        // The pool starts with 7 seeds and gains one file every seventh round until it holds 64,
        // at round 392.
        if (i % 7 == 0 && pool.size() < 64) {
            pool.push_back(png);
        }
    }
}

}  // namespace
