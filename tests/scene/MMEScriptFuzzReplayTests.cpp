#include "../fuzz/MMEScriptFuzzEntryPoints.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

namespace {

// Replays mutations of scripts through the libFuzzer target's entry point,
// so that every build runs a bounded fuzz pass under its sanitizers. The
// mutator splices in the command words and the names the table knows. The
// engine's raw output is used, never a distribution, so the sequence is the
// same with every standard library.
const char* const Words[] = {
    ";", "=", ",", "-", "Pass=P0;", "Pass=P1;", "Pass=P2;", "LoopByCount=N;", "LoopByCount=One;",
    "LoopEnd;", "LoopGetIndex=I;", "ClearSetColor=C;", "ClearSetDepth=D;", "Clear=Color;", "Clear=Depth;",
    "RenderColorTarget3=RT;", "RenderDepthStencilTarget=RT;", "ScriptExternal=Color;", "Draw=Geometry;",
    "Draw=Buffer;", "2147483647", "-2147483648", "1-", "R;", "C;",
};

const char Seed[] = "RenderColorTarget0=RT;Clear=Color;Pass=P0;Pass=P1;\0"
                    "LoopByCount=N;LoopGetIndex=I;Draw=Geometry;LoopEnd;\0"
                    "ClearSetColor=C;Clear=Color;Pass=P2;\0"
                    "Draw=Buffer;ScriptExternal=Color;\0"
                    "1,3-4,6-";

class ScriptMutator
{
public:
    explicit ScriptMutator(uint32_t seed) : mEngine(seed) {}

    std::string Mutate(const std::string& input)
    {
        std::string text = input;
        const int steps = 1 + static_cast<int>(Next(4));
        for (int i = 0; i < steps; ++i) {
            const size_t at = text.empty() ? 0 : Next(static_cast<uint32_t>(text.size()));
            switch (Next(5)) {
            case 0:
                if (!text.empty()) {
                    text[at] = static_cast<char>(Next(128));
                }
                break;
            case 1:
                if (!text.empty()) {
                    text.erase(at, 1 + Next(12));
                }
                break;
            case 2: {
                const size_t length = text.empty() ? 0 : 1 + Next(static_cast<uint32_t>(text.size() - at));
                text.insert(at, text.substr(at, length));
                break;
            }
            case 3:
                text.insert(at, 1, '\0');
                break;
            default:
                text.insert(at, Words[Next(sizeof(Words) / sizeof(Words[0]))]);
                break;
            }
        }
        return text;
    }

private:
    uint32_t Next(uint32_t bound) { return static_cast<uint32_t>(mEngine() % bound); }

    std::mt19937 mEngine;
};

TEST(MMEScriptFuzzReplayTest, MutatedScriptsAreReadOrRefusedCleanly)
{
    const std::string seed(Seed, sizeof(Seed) - 1);
    ASSERT_NE(zv::fuzz::FuzzMMEScript(reinterpret_cast<const uint8_t*>(seed.data()), seed.size()), "refused");
    ScriptMutator mutator(0x5EED);
    std::string text = seed;
    int read = 0;
    int refused = 0;
    for (int i = 0; i < 3000; ++i) {
        const std::string mutated = mutator.Mutate(i % 4 == 0 ? text : seed);
        // Built on the last now and then, but never growing without end.
        if (i % 4 == 0) {
            text = mutated.size() < 2048 ? mutated : seed;
        }
        const std::string outcome =
            zv::fuzz::FuzzMMEScript(reinterpret_cast<const uint8_t*>(mutated.data()), mutated.size());
        ++(outcome == "refused" ? refused : read);
    }
    EXPECT_GT(read, 100);
    EXPECT_GT(refused, 10);
}

}  // namespace
