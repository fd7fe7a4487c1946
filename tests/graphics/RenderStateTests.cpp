/*
 * Checks small value types of the graphics layer without any device: default states and their
 * equality, size lookups for texture formats and vertex elements, and the messages of two
 * exception types. Several tests walk a table of cases or of functions that each change one field,
 * and name the failing entry in the message. Lines cuts an exception's message apart so that its
 * parts can be compared one at a time.
 */
#include "Base/InternalResource.h"
#include "Graphics/CompilationException.h"
#include "Graphics/DepthStencilState.h"
#include "Graphics/OpenGLException.h"
#include "Graphics/RenderState.h"
#include "Graphics/SamplerState.h"
#include "Graphics/ShaderCompileResult.h"
#include "Graphics/TextureFormat.h"
#include "Graphics/VertexElement.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using zv::CompareFunc;
using zv::DepthStencilState;
using zv::RenderState;
using zv::StencilOp;
using zv::TextureFormat;

TEST(RenderStateTest, DefaultsAreTheDocumentedOnes)
{
    const RenderState state;
    EXPECT_FALSE(state.AlphaBlendEnabled);
    EXPECT_EQ(state.BlendOperation, zv::BlendOp::Add);
    EXPECT_EQ(state.SourceBlend, zv::BlendFactor::One);
    EXPECT_EQ(state.DestinationBlend, zv::BlendFactor::Zero);
    EXPECT_EQ(state.Culling, zv::CullingMode::Back);
    EXPECT_EQ(state.Fill, zv::FillMode::Solid);
    EXPECT_TRUE(state.AlphaTestEnabled);
    // The constructor and the shared Default constant must agree, so a changed initial value has
    // to be changed in both.
    EXPECT_EQ(state, RenderState::Default);

    const DepthStencilState depth;
    EXPECT_TRUE(depth.DepthTestEnabled);
    EXPECT_TRUE(depth.DepthWriteEnabled);
    EXPECT_EQ(depth.DepthTestFunc, CompareFunc::LessEqual);
    EXPECT_FALSE(depth.StencilEnabled);
    EXPECT_EQ(depth.StencilFunc, CompareFunc::Always);
    EXPECT_EQ(depth.StencilReferenceValue, 0);
    EXPECT_EQ(depth.StencilFailOp, StencilOp::Keep);
    EXPECT_EQ(depth.StencilDepthFailOp, StencilOp::Keep);
    EXPECT_EQ(depth.StencilPassOp, StencilOp::Keep);
    EXPECT_EQ(depth, DepthStencilState::Default);

    const zv::SamplerState sampler;
    EXPECT_EQ(sampler.FilterMode, zv::TextureFilterMode::Point);
    EXPECT_EQ(sampler.WrapMode, zv::TextureWrapMode::Repeat);
}

// Each field on its own makes two states unequal.
TEST(RenderStateTest, EveryFieldTakesPartInEquality)
{
    // Each function moves a single field away from its default, so a field missing from the
    // comparison shows as two states that still count as equal. A new field needs an entry here;
    // the number in a failure message is the position in this list, counted from 0.
    const std::vector<std::function<void(RenderState&)>> renderChanges = {
        [](RenderState& s) { s.AlphaBlendEnabled = true; },
        [](RenderState& s) { s.BlendOperation = zv::BlendOp::Max; },
        [](RenderState& s) { s.SourceBlend = zv::BlendFactor::SourceAlpha; },
        [](RenderState& s) { s.DestinationBlend = zv::BlendFactor::InverseSourceAlpha; },
        [](RenderState& s) { s.Culling = zv::CullingMode::None; },
        [](RenderState& s) { s.Fill = zv::FillMode::Wireframe; },
        [](RenderState& s) { s.AlphaTestEnabled = false; },
    };
    for (size_t i = 0; i < renderChanges.size(); ++i) {
        RenderState changed;
        renderChanges[i](changed);
        // EXPECT_NE goes through operator!= and the next line through operator==, so the two
        // operators cannot disagree unnoticed.
        EXPECT_NE(changed, RenderState::Default) << "render state field " << i;
        EXPECT_FALSE(changed == RenderState::Default) << "render state field " << i;
        // Copying must carry the changed field along, or the copy would differ from its source.
        const RenderState copy = changed;
        EXPECT_EQ(copy, changed);
    }

    // The three stencil operations get the same new value but in separate entries, so a comparison
    // that skips one of them fails at that entry's own index.
    const std::vector<std::function<void(DepthStencilState&)>> depthChanges = {
        [](DepthStencilState& s) { s.DepthTestEnabled = false; },
        [](DepthStencilState& s) { s.DepthWriteEnabled = false; },
        [](DepthStencilState& s) { s.DepthTestFunc = CompareFunc::Greater; },
        [](DepthStencilState& s) { s.StencilEnabled = true; },
        [](DepthStencilState& s) { s.StencilFunc = CompareFunc::Equal; },
        [](DepthStencilState& s) { s.StencilReferenceValue = 1; },
        [](DepthStencilState& s) { s.StencilFailOp = StencilOp::Replace; },
        [](DepthStencilState& s) { s.StencilDepthFailOp = StencilOp::Replace; },
        [](DepthStencilState& s) { s.StencilPassOp = StencilOp::Replace; },
    };
    for (size_t i = 0; i < depthChanges.size(); ++i) {
        DepthStencilState changed;
        depthChanges[i](changed);
        EXPECT_NE(changed, DepthStencilState::Default) << "depth-stencil field " << i;
        const DepthStencilState copy = changed;
        EXPECT_EQ(copy, changed);
    }
}

TEST(TextureFormatTest, LookupsFollowTheFormatTable)
{
    struct Case
    {
        // Plain integers, so that the table can also hold values the enumeration does not have;
        // the loop casts them.
        int format;
        int byteCount;
        int pixelFormat;
    };
    // A row reads format, byte count, translated pixel format: {6, 16, 7} says that format 6 takes
    // 16 bytes and translates to 7. Formats 5 and 7 to 9 have a size but translate to 0.
    const Case cases[] = {
        {0, 0, 0},  {1, 4, 3},  {2, 4, 4},  {3, 4, 5},  {4, 4, 6},  {5, 8, 0},  {6, 16, 7},
        {7, 2, 0},  {8, 4, 0},  {9, 4, 0},
        // Values from outside the enumeration read nothing past the table.
        {-1, 0, 0}, {10, 0, 0}, {0x7FFFFFFF, 0, 0},
    };
    for (const Case& c : cases) {
        const auto format = static_cast<TextureFormat>(c.format);
        EXPECT_EQ(zv::Utils::GetTextureFormatByteCount(format), c.byteCount) << "format " << c.format;
        EXPECT_EQ(static_cast<int>(zv::Utils::TranslatePixelFormat(format)), c.pixelFormat) << "format " << c.format;
    }
}

TEST(VertexElementTest, AttributesArePackedWithoutPadding)
{
    const zv::VertexElement layout[] = {
        {0, zv::VertexElementType::Float3, zv::VertexElementUsage::Position, 0},
        {0, zv::VertexElementType::Color, zv::VertexElementUsage::Color, 0},
        {0, zv::VertexElementType::Float2, zv::VertexElementUsage::TexCoord, 0},
    };
    // An offset is the sum of the sizes before it. Float3 takes 12 bytes, so the color starts at
    // 12; the color takes 4, so Float2 starts at 16; its 8 bytes bring the stride to 24.
    EXPECT_EQ(zv::VertexElement::GetElementOffset(layout, 0), 0);
    EXPECT_EQ(zv::VertexElement::GetElementOffset(layout, 1), 12);
    EXPECT_EQ(zv::VertexElement::GetElementOffset(layout, 2), 16);
    // The last argument is a count here, not an index as in the calls above: 3 covers the whole
    // layout.
    EXPECT_EQ(zv::VertexElement::GetVertexStride(layout, 3), 24);
}

TEST(VertexElementTest, TypeSizesIncludingBadValues)
{
    // Both arrays are indexed by the numeric value of the type. Size does not follow from the
    // component count: types 5, 6 and 7 all take 4 bytes but have 4, 4 and 2 components.
    const int sizes[] = {0, 4, 8, 12, 16, 4, 4, 4, 8};
    const int components[] = {0, 1, 2, 3, 4, 4, 4, 2, 4};
    for (int type = 0; type < 9; ++type) {
        EXPECT_EQ(zv::VertexElement::GetTypeSize(static_cast<zv::VertexElementType>(type)), sizes[type]);
        EXPECT_EQ(zv::VertexElement::GetComponentCount(static_cast<zv::VertexElementType>(type)), components[type]);
    }
    // 9 is the first value past the arrays above and -1 the last one before them; both must give
    // 0, as a value far outside does.
    for (int bad : {-1, 9, 1000}) {
        EXPECT_EQ(zv::VertexElement::GetTypeSize(static_cast<zv::VertexElementType>(bad)), 0) << bad;
        EXPECT_EQ(zv::VertexElement::GetComponentCount(static_cast<zv::VertexElementType>(bad)), 0) << bad;
    }
}

// Splits at newline characters. An empty line in the middle is kept as an empty string, but a
// newline at the very end adds no entry, so a two-line text gives two entries with or without it.
// Empty text gives none; text must not be null.
std::vector<std::string> Lines(const char* text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '\n') {
            lines.push_back(line);
            line.clear();
        } else {
            line += *p;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

TEST(GraphicsExceptionTest, OpenGLExceptionNamesTheCode)
{
    // Read from the resources instead of being spelled out, so that the caption can be reworded
    // without touching this test.
    const std::string caption = zv::InternalResource::GetString(zv::InternalResource::OpenGLError);
    struct Case
    {
        uint32_t code;
        const char* name;
    };
    // 1286 and 1287 are 0x0506 and 0x0507, the codes right after the named ones. They are expected
    // as a decimal number behind the word GLenum.
    const Case cases[] = {
        {0x0500, "GL_INVALID_ENUM"},    {0x0501, "GL_INVALID_VALUE"},   {0x0502, "GL_INVALID_OPERATION"},
        {0x0503, "GL_STACK_OVERFLOW"},  {0x0504, "GL_STACK_UNDERFLOW"}, {0x0505, "GL_OUT_OF_MEMORY"},
        {1286, "GLenum 1286"},          {1287, "GLenum 1287"},
    };
    for (const Case& c : cases) {
        const zv::OpenGLException e(c.code);
        const std::vector<std::string> lines = Lines(e.GetMessage());
        // Stops the test here when the line count is wrong, since lines[0] and lines[1] are read
        // next.
        ASSERT_EQ(lines.size(), 2u) << e.GetMessage();
        EXPECT_EQ(lines[0], caption);
        EXPECT_EQ(lines[1], c.name);
        // Its copy at the exported interface is a plain exception.
        std::unique_ptr<zv::Exception> copy(e.Copy());
        EXPECT_STREQ(copy->GetMessage(), e.GetMessage());
    }
}

TEST(GraphicsExceptionTest, CompilationExceptionCarriesTheCompilerOutput)
{
    zv::ShaderCompileResult result;
    result.Level = zv::ShaderCompileResultLevel::Error;
    // Longer than the base message holds, which the compiler's text may be.
    std::string text = "effect(3): error X3000: syntax error\n";
    // The text starts with 37 characters and gains 21 in each round, so it ends at 2011.
    while (text.size() < 2000) {
        text += "more compiler output\n";
    }
    result.Message = text.c_str();
    const zv::CompilationException e(result);
    // Both accessors must give the full text; a fixed-size buffer behind either one would cut it.
    EXPECT_EQ(std::string(e.GetMessage()), text);
    EXPECT_EQ(std::string(e.what()), text);
    // The caller owns what Copy returns. The cast then shows that the copy is still a
    // CompilationException and was not reduced to its base class.
    std::unique_ptr<zv::Exception> copy(e.Copy());
    ASSERT_NE(dynamic_cast<zv::CompilationException*>(copy.get()), nullptr);
    EXPECT_EQ(std::string(copy->GetMessage()), text);
    EXPECT_EQ(std::string(copy->what()), text);
}

}  // namespace
