#include "../fuzz/GLEffectEntryPoints.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Replays mutations of effect texts through the libFuzzer target's entry
// point, so that every build runs a bounded fuzz pass under its
// sanitizers. Besides byte changes, the mutator splices in the words the
// reader looks for. The engine's raw output is used, never a distribution,
// so the sequence is the same with every standard library.
const char* const Words[] = {
    "#endif", "#ifdef ZV_FXC_METADATA", "#ifdef ZV_GLSL_VERTEX_", "#ifdef ZV_GLSL_FRAGMENT_", "{", "}", "[",
    "]", ",", ":", "\"", "\"annotations\"", "\"status\"", "\"name\"", "\"semantic\"", "\"samplerStatus\"",
    "\"type\"", "\"value\"", "\"float3\"", "\"int\"", "\"0x7fffffff1\"", "\"floatxx\"", "true", "null", "1e999",
    "\xEF\xBB\xBF", "\\u0000", "Main", "vs",
};

const char* const Seeds[] = {
    "#ifdef ZV_FXC_METADATA\n"
    "{\"vertexShaders\": [\"vs\", \"vsBasic\"], \"pixelShaders\": [\"ps\"],\n"
    " \"techniques\": [{\"name\": \"T\", \"passes\": [{\"name\": \"P\", \"vertexShader\": \"vs\",\n"
    "   \"pixelShader\": \"ps\", \"status\": [1, {\"a\": \"b\"}],\n"
    "   \"annotations\": [{\"type\": \"float3\", \"name\": \"A\", \"value\": \"1,2\"}]}],\n"
    "   \"annotations\": [{\"type\": \"int\", \"name\": \"B\", \"value\": \"0x10\"}]}],\n"
    " \"parameters\": [{\"name\": \"gWorld\", \"semantic\": \"WORLD\", \"shared\": false,\n"
    "   \"samplerStatus\": {\"MAGFILTER\": \"NONE\"},\n"
    "   \"annotations\": [{\"type\": \"bool\", \"name\": \"C\", \"value\": \"true\"}]}]}\n"
    "#endif\n"
    "#ifdef ZV_GLSL_VERTEX_vsBasic\nvoid main() {}\n#endif\n"
    "#ifdef ZV_GLSL_FRAGMENT_ps\nvoid main() {}\n#endif\n",
    "#ifdef ZV_HLSL_DX9\nfloat4 x;\n#endif\n"
    "#ifdef ZV_GLSL_VERTEX_Main\nvoid main() {}\n#endif\n"
    "#ifdef ZV_GLSL_FRAGMENT_Main\nvoid main() {}\n#endif\n",
};

class EffectMutator
{
public:
    explicit EffectMutator(uint32_t seed) : mEngine(seed) {}

    std::string Mutate(const std::string& input)
    {
        std::string text = input;
        const int steps = 1 + static_cast<int>(Next(4));
        for (int i = 0; i < steps; ++i) {
            const size_t at = text.empty() ? 0 : Next(static_cast<uint32_t>(text.size()));
            switch (Next(5)) {
            case 0:
                if (!text.empty()) {
                    text[at] = static_cast<char>(Next(256));
                }
                break;
            case 1:
                if (!text.empty()) {
                    text.erase(at, 1 + Next(24));
                }
                break;
            case 2: {
                const size_t length = text.empty() ? 0 : 1 + Next(static_cast<uint32_t>(text.size() - at));
                text.insert(at, text.substr(at, length));
                break;
            }
            case 3:
                text.resize(at);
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

TEST(GLEffectFuzzReplayTest, MutatedTextsAreReadOrRefusedCleanly)
{
    int read = 0;
    int refused = 0;
    for (const char* seed : Seeds) {
        EffectMutator mutator(0x5EED);
        std::string text = seed;
        ASSERT_NE(zv::fuzz::FuzzGLEffectReader(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                  "refused");
        for (int i = 0; i < 1500; ++i) {
            // Mostly mutations of the seed, now and then one built on the last.
            const std::string mutated = mutator.Mutate(i % 4 == 0 ? text : std::string(seed));
            if (i % 4 == 0) {
                text = mutated;
            }
            const std::string outcome =
                zv::fuzz::FuzzGLEffectReader(reinterpret_cast<const uint8_t*>(mutated.data()), mutated.size());
            ++(outcome == "refused" ? refused : read);
        }
    }
    // The pass reaches both outcomes, so it goes past the first checks.
    EXPECT_GT(read, 100);
    EXPECT_GT(refused, 100);
}

}  // namespace
