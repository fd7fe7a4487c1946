/*
 * Checks the built-in effects against the effect compiler: each text has to compile to exactly the
 * binary embedded beside it, and to one technique with one pass and two shaders. BuiltInEffects
 * gathers the texts and binaries from the included headers, and the tests loop over its list,
 * naming the effect in every failure.
 */
#include "BuiltInEffectTests.h"

#include "BasicEffectEffectBinary.h"
#include "BasicEffectShaderText.h"
#include "EffectCompiler.h"
#include "PainterEffectBinary.h"
#include "PainterShaderText.h"
#include "PrimitiveRendererEffectBinary.h"
#include "PrimitiveRendererShaderText.h"
#include "SpriteRendererEffectBinary.h"
#include "SpriteRendererShaderText.h"
#include "TextRendererEffectBinary.h"
#include "TextRendererShaderText.h"

#include <gtest/gtest.h>

namespace zvfxtest {

// Stands outside the unnamed namespace because the assembler tests use the list too. A new
// built-in effect has to be added here to be checked.
std::vector<BuiltInEffectCase> BuiltInEffects()
{
    using namespace zv::detail;
    // Copies by the given sizes, so neither array needs a terminator.
    auto make = [](const char* name, const char* text, size_t textSize, const uint8_t* binary, size_t binarySize) {
        return BuiltInEffectCase{name, std::string(text, textSize), std::vector<uint8_t>(binary, binary + binarySize)};
    };
    return {
        make("SpriteRenderer", SpriteRendererShaderText, SpriteRendererShaderTextSize, SpriteRendererEffectBinary,
             SpriteRendererEffectBinarySize),
        make("PrimitiveRenderer", PrimitiveRendererShaderText, PrimitiveRendererShaderTextSize,
             PrimitiveRendererEffectBinary, PrimitiveRendererEffectBinarySize),
        make("Painter", PainterShaderText, PainterShaderTextSize, PainterEffectBinary, PainterEffectBinarySize),
        make("TextRenderer", TextRendererShaderText, TextRendererShaderTextSize, TextRendererEffectBinary,
             TextRendererEffectBinarySize),
        make("BasicEffect", BasicEffectShaderText, BasicEffectShaderTextSize, BasicEffectEffectBinary,
             BasicEffectEffectBinarySize),
    };
}

namespace {

// A text changed without its binary fails here: the target
// zv_effect_binaries (linux preset) writes the binaries anew.
TEST(BuiltInEffectTest, EachBinaryIsWhatItsTextCompilesTo)
{
    for (const BuiltInEffectCase& effect : BuiltInEffects()) {
        std::vector<uint8_t> compiled;
        // Caught for each effect, so that one text that does not compile is reported and the
        // others are still checked.
        try {
            compiled = zvfx::EffectCompiler::Compile(effect.text).Build();
        } catch (const std::exception& e) {
            ADD_FAILURE() << effect.name << ".fx: " << e.what();
            continue;
        }
        // Comparing inside EXPECT_TRUE keeps the bytes out of the failure message.
        EXPECT_TRUE(compiled == effect.binary)
            << effect.name << ".fxo is not what " << effect.name
            << ".fx compiles to: build the target zv_effect_binaries";
    }
}

TEST(BuiltInEffectTest, EachEffectHasOneTechniqueWithBothShaders)
{
    for (const BuiltInEffectCase& effect : BuiltInEffects()) {
        const zvfx::EffectBinary compiled = zvfx::EffectCompiler::Compile(effect.text);
        // These have to be ASSERTs: the code below indexes element 0, which must exist.
        ASSERT_EQ(1u, compiled.techniques.size()) << effect.name;
        ASSERT_EQ(1u, compiled.techniques[0].passes.size()) << effect.name;
        int shaders = 0;
        for (const zvfx::EffectBinary::State& state : compiled.techniques[0].passes[0].states) {
            // Only states with a non-empty shader count; the pass may hold others besides.
            shaders += state.shader.empty() ? 0 : 1;
        }
        EXPECT_EQ(2, shaders) << effect.name;
    }
}

}  // namespace
}  // namespace zvfxtest
