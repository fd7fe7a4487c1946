/*
 * Checks the effect compiler from text to compiled structure. One sample effect runs through
 * EffectCompiler::Compile, and the parameters, techniques and pass states that come out are
 * compared with values worked out by hand. The expected shaders are built separately with
 * ShaderAssembler and ConstantTable, so the tests also hold the binding of constants to those two
 * classes. A table of faulty texts checks the line and the message of each refusal, and the last
 * test reads the asm blocks alone.
 */
#include "ConstantTable.h"
#include "EffectCompiler.h"
#include "ShaderAssembler.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using zvfx::EffectBinary;
using zvfx::EffectCompiler;

const char* const Effect = R"(
#ifdef ZV_GLSL_VERTEX_Main
this is not for Direct3D 9
#endif
#ifdef ZV_HLSL_DX9
row_major float4x4 gWorld : WORLD;
float4 gTint < string UIName = "Tint"; float Scale = 2.5; > = float4(1, 0.5, 0, 1);
float gWeights[2] = {1, 2};
texture gDiffuse;
sampler2D gSampler = sampler_state
{
    Texture = <gDiffuse>;
    MinFilter = LINEAR;
    AddressU = CLAMP;
};
technique Main < int Order = 3; >
{
    pass P0
    {
        VertexShaderConstant4[0] = <gWorld>;
        PixelShaderConstant1[2] = (gTint);
        Sampler[1] = (gSampler);
        VertexShader = asm { vs_2_0
            mov oPos, v0 };
        PixelShader = asm { ps_2_0
            mov oC0, c2 };
    }
}
#endif
)";

TEST(EffectCompilerTest, ReadsParametersTechniquesPassesAndStates)
{
    const EffectBinary effect = EffectCompiler::Compile(Effect);
    ASSERT_EQ(5u, effect.parameters.size());
    const EffectBinary::Parameter& world = effect.parameters[0];
    EXPECT_EQ("gWorld", world.name);
    EXPECT_EQ("WORLD", world.semantic);
    EXPECT_EQ(zvfx::ParameterClass::MatrixRows, world.parameterClass);
    // gWorld has no initial value, so the parser fills in zeros: 4 rows x 4 columns = 16 words.
    EXPECT_EQ(16u, world.value.size());
    const EffectBinary::Parameter& tint = effect.parameters[1];
    EXPECT_EQ(zvfx::ParameterClass::Vector, tint.parameterClass);
    EXPECT_EQ(4u, tint.columns);
    // Values are kept as the bits of a float, and 0.5 is 0x3F000000.
    EXPECT_EQ(0x3F000000u, tint.value[1]);
    ASSERT_EQ(2u, tint.annotations.size());
    EXPECT_EQ("Tint", tint.annotations[0].text);
    EXPECT_EQ(2u, effect.parameters[2].elements);
    // Parameters keep the order of their declaration: gWorld, gTint, gWeights, gDiffuse, gSampler.
    const EffectBinary::Parameter& sampler = effect.parameters[4];
    EXPECT_EQ(zvfx::ParameterType::Sampler2D, sampler.type);
    ASSERT_EQ(3u, sampler.samplerStates.size());
    EXPECT_EQ("gDiffuse", sampler.samplerStates[0].reference);
    EXPECT_EQ(0xAAu, sampler.samplerStates[1].operation);
    EXPECT_EQ(2u, sampler.samplerStates[1].value.value[0]);
    EXPECT_EQ(3u, sampler.samplerStates[2].value.value[0]);

    ASSERT_EQ(1u, effect.techniques.size());
    EXPECT_EQ("Main", effect.techniques[0].name);
    EXPECT_EQ(1u, effect.techniques[0].annotations.size());
    // The constants and the sampler went into the shaders' constant tables.
    const EffectBinary::Pass& pass = effect.techniques[0].passes.at(0);
    // The pass assigns five states; three of them move into constant tables, which leaves the two
    // shaders.
    ASSERT_EQ(2u, pass.states.size());
    EXPECT_EQ(zvfx::StateOperation::VertexShader, pass.states[0].operation);
    EXPECT_EQ(zvfx::StateOperation::PixelShader, pass.states[1].operation);
    zvfx::ConstantTable vertex;
    // A float4x4 takes one register per row, so four from c0. The element count is 1 although the
    // parameter is no array.
    vertex.Add({"gWorld", zvfx::ConstantTable::Float4, 0, 4, zvfx::ParameterClass::MatrixRows, zvfx::ParameterType::Float,
                4, 4, 1});
    EXPECT_EQ(vertex.InsertInto(zvfx::ShaderAssembler::Assemble("vs_2_0\nmov oPos, v0")), pass.states[0].shader);
    zvfx::ConstantTable pixel;
    pixel.Add({"gTint", zvfx::ConstantTable::Float4, 2, 1, zvfx::ParameterClass::Vector, zvfx::ParameterType::Float,
               1, 4, 1});
    // Entries must be added in the order of the pass's assignments, because the whole shader is
    // compared byte by byte.
    pixel.Add({"gSampler", zvfx::ConstantTable::Sampler, 1, 1, zvfx::ParameterClass::Object,
               zvfx::ParameterType::Sampler2D, 1, 1, 1});
    EXPECT_EQ(pixel.InsertInto(zvfx::ShaderAssembler::Assemble("ps_2_0\nmov oC0, c2")), pass.states[1].shader);
    EXPECT_FALSE(effect.Build().empty());
}

struct ErrorCase
{
    const char* text;
    int line;
    const char* what;
};

// Lines count from 1 at the #ifdef. Errors found once a pass is complete carry the line of the
// first token after its opening brace.
const ErrorCase ErrorCases[] = {
    {"#ifdef ZV_HLSL_DX9\nfloat4 main() : COLOR0 { return 0; }\n#endif", 2, "is a function"},
    {"#ifdef ZV_HLSL_DX9\nstatic float2 gOffset = float2(1, 1);\n#endif", 2, "HLSL compiler"},
    {"#ifdef ZV_HLSL_DX9\nfloat4x4 gWorld;\n#endif", 2, "row_major"},
    {"#ifdef ZV_HLSL_DX9\ntechnique T { pass P { ZEnable = TRUE; } }\n#endif", 2, "not supported"},
    {"#ifdef ZV_HLSL_DX9\ntechnique T { pass P {\nSampler[0] = (gNone); } }\n#endif", 3, "no parameter"},
    {"#ifdef ZV_HLSL_DX9\ntechnique T { pass P {\nPixelShader = compile ps_2_0 psMain(); } }\n#endif", 3,
     "asm blocks"},
    {"#ifdef ZV_HLSL_DX9\ntechnique T { pass P { PixelShader = asm {\nps_2_0\nfoo r0\n}; } }\n#endif", 4,
     "unknown instruction"},
    {"#ifdef ZV_HLSL_DX9\ntechnique T { pass P { VertexShader = asm { ps_2_0 }; } }\n#endif", 2,
     "pixel shader for vertexshader"},
    {"#ifdef ZV_HLSL_DX9\nfloat2 g = {1, 2, 3};\n#endif", 2, "takes 2 values"},
    {"#ifdef ZV_HLSL_DX9\nrow_major float4x4 m;\ntechnique T { pass P {\nVertexShaderConstant1[0] = <m>;\n"
     "VertexShader = asm { vs_2_0 }; } }\n#endif",
     4, "more than its state sets"},
    {"#ifdef ZV_HLSL_DX9\nfloat4 v;\ntechnique T { pass P {\nPixelShaderConstant1[0] = <v>; } }\n#endif", 4,
     "does not set"},
    {"#ifdef ZV_HLSL_DX9\n#include \"other.fx\"\n#endif", 2, "not supported"},
    {"#ifdef ZV_HLSL_DX9\nfloat g;\n", 2, "without #endif"},
};

TEST(EffectCompilerTest, RefusesWhatItCannotCompileWithTheLine)
{
    for (const ErrorCase& c : ErrorCases) {
        try {
            EffectCompiler::Compile(c.text);
            // This does not end the loop, so one text that compiles by mistake does not hide the
            // remaining cases.
            ADD_FAILURE() << "compiled: " << c.text;
        } catch (const zvfx::CompileError& e) {
            EXPECT_EQ(c.line, e.GetLine()) << c.text;
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.what)) << c.text << ": " << e.what();
        }
    }
}

TEST(EffectCompilerTest, FindsTheAsmBlocksWithTheirLines)
{
    const std::vector<EffectCompiler::AsmBlock> blocks = EffectCompiler::FindAsmBlocks(Effect);
    ASSERT_EQ(2u, blocks.size());
    // The text between the braces is kept as it stands, with its spaces and its line break.
    EXPECT_EQ(" vs_2_0\n            mov oPos, v0 ", blocks[0].text);
    EXPECT_EQ(23, blocks[0].line);
}

}  // namespace
