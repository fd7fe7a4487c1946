#include "../../fuzz/FontFuzzEntryPoints.h"
#include "FontTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

using zvtest::Bytes;

// Replays mutations of DejaVu Sans and of a collection through the
// libFuzzer target's entry point, so that every build runs a bounded fuzz
// pass under its sanitizers. Mutations land inside the tables the font
// system reads (and in the directory and collection header), where a
// random spot in a large file would rarely reach. The engine's raw output
// is used, never a distribution, so the sequence is the same everywhere.
class FontMutator
{
public:
    explicit FontMutator(uint32_t seed) : mEngine(seed) {}

    Bytes Mutate(const Bytes& font, size_t fontStart)
    {
        Bytes bytes = font;
        const uint32_t tables = zvtest::Read16(font, fontStart + 4);
        const int steps = 1 + int(Next(6));
        for (int i = 0; i < steps; ++i) {
            size_t at = 0;
            if (Next(8) == 0) {
                at = Next(uint32_t(fontStart + 12 + 16 * tables));
            } else {
                const size_t record = fontStart + 12 + 16 * Next(tables);
                const uint32_t offset = zvtest::Read32(font, record + 8);
                const uint32_t length = zvtest::Read32(font, record + 12);
                if (offset >= font.size() || length == 0) {
                    continue;
                }
                at = offset + Next(length < 4096 ? length : 4096);
            }
            if (at >= bytes.size()) {
                continue;
            }
            switch (Next(4)) {
            case 0:
                bytes[at] = uint8_t(Next(256));
                break;
            case 1:
                bytes[at] ^= uint8_t(1u << Next(8));
                break;
            case 2:
                bytes[at] = Next(2) ? 0xFF : 0x00;
                break;
            default:
                bytes.resize(at + 1 + Next(64) < bytes.size() ? at + 1 + Next(64) : bytes.size());
                break;
            }
        }
        return bytes;
    }

private:
    uint32_t Next(uint32_t bound) { return bound == 0 ? 0 : uint32_t(mEngine() % bound); }

    std::mt19937 mEngine;
};

TEST(FontFuzzReplay, TheSeedsRunClean)
{
    const Bytes sans = zvtest::DejaVuSans();
    zv::fuzz::FuzzFontFile(sans.data(), sans.size());
    zv::fuzz::FuzzFontFile(nullptr, 0);
}

TEST(FontFuzzReplay, MutatedFontsGiveEngineExceptionsOnly)
{
    const Bytes sans = zvtest::DejaVuSans();
    FontMutator mutator(20260501);
    for (int i = 0; i < 300; ++i) {
        const Bytes mutated = mutator.Mutate(sans, 0);
        zv::fuzz::FuzzFontFile(mutated.data(), mutated.size());
    }
}

TEST(FontFuzzReplay, MutatedCollectionsGiveEngineExceptionsOnly)
{
    const Bytes collection = zvtest::BuildCollection({zvtest::DejaVuSans(), zvtest::DejaVuSerif()});
    const size_t second = zvtest::Read32(collection, 16);
    FontMutator mutator(77);
    for (int i = 0; i < 80; ++i) {
        Bytes mutated = mutator.Mutate(collection, i % 2 == 0 ? 12 + 8 : second);
        if (i % 5 == 0 && mutated.size() > 12) {
            // The face count and offsets of the header.
            zvtest::Write32(mutated, 8, uint32_t(i * 977));
        }
        zv::fuzz::FuzzFontFile(mutated.data(), mutated.size());
    }
}

}  // namespace
