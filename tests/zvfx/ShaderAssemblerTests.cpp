#include "ShaderAssembler.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<uint32_t> Words(const std::vector<uint8_t>& bytes)
{
    std::vector<uint32_t> words(bytes.size() / 4);
    std::memcpy(words.data(), bytes.data(), words.size() * 4);
    return words;
}

struct TokenCase
{
    const char* text;
    std::vector<uint32_t> words;
};

// Token words worked out by hand from the shader code format.
const TokenCase TokenCases[] = {
    // oPos is rasteriser output 0; v0 an input with the identity swizzle.
    {"vs_2_0\nmov oPos, v0", {0xFFFE0200, 0x02000001, 0xC00F0000, 0x90E40000, 0x0000FFFF}},
    // A write mask, a negated replicated component, an input declaration.
    {"vs_2_0\ndcl_texcoord1 v2\nadd r0.x, -c8.y, v2",
     {0xFFFE0200, 0x0200001F, 0x80010005, 0x900F0002, 0x03000002, 0x80010000, 0xA1550008, 0x90E40002, 0x0000FFFF}},
    // ps_2_0: a texture coordinate input with its mask, a 2D sampler, a
    // constant definition, a texture load.
    {"ps_2_0\ndcl t0.xy\ndcl_2d s0\ndef c1, 1, 0.5, 0, -2\ntexld r0, t0, s0\nmov_sat oC0, r0",
     {0xFFFF0200, 0x0200001F, 0x80000000, 0xB0030000, 0x0200001F, 0x90000000, 0xA00F0800, 0x05000051, 0xA00F0001,
      0x3F800000, 0x3F000000, 0x00000000, 0xC0000000, 0x03000042, 0x800F0000, 0xB0E40000, 0xA0E40800, 0x02000001,
      0x801F0800, 0x80E40000, 0x0000FFFF}},
    // The last component of a short swizzle repeats; comments are dropped.
    {"vs_2_0 ; version\n// a line of its own\nmov r1, c2.zy", {0xFFFE0200, 0x02000001, 0x800F0001, 0xA0560002, 0x0000FFFF}},
};

TEST(ShaderAssemblerTest, WritesTheTokensOfTheCodeFormat)
{
    for (const TokenCase& c : TokenCases) {
        EXPECT_EQ(c.words, Words(zvfx::ShaderAssembler::Assemble(c.text))) << c.text;
    }
}

struct ErrorCase
{
    const char* text;
    int line;
    const char* what;
};

const ErrorCase ErrorCases[] = {
    {"vs_3_0\nmov oPos, v0", 1, "unsupported shader version"},
    {"vs_2_0\n\nfoo r0, r1", 3, "unknown instruction"},
    {"vs_2_0\ntexld r0, t0, s0", 2, "unknown instruction"},
    {"ps_2_0\nmov oC0, v0, v1", 2, "takes 2 operands"},
    {"ps_2_0\nmov r0.yx, v0", 2, "write mask"},
    {"vs_2_0\nmov r0, c256", 2, "out of range"},
    {"vs_2_0\nmov v0, r0", 2, "cannot be written"},
    {"ps_2_0\ndef c0, 1, x, 0, 0", 2, "is not a number"},
    {"vs_2_0\ndcl v0", 2, "unknown declaration usage"},
    {"", 1, "without a version"},
};

TEST(ShaderAssemblerTest, RefusesWhatItCannotAssembleWithTheLine)
{
    for (const ErrorCase& c : ErrorCases) {
        try {
            zvfx::ShaderAssembler::Assemble(c.text, 1);
            ADD_FAILURE() << "assembled: " << c.text;
        } catch (const zvfx::CompileError& e) {
            EXPECT_EQ(c.line, e.GetLine()) << c.text;
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.what)) << c.text << ": " << e.what();
        }
    }
}

}  // namespace
