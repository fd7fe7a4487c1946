/*
 * Checks how effect texts become GLShader objects and how their stored values reach OpenGL. A test
 * builds a shader with Create, takes a pass with PassOf, stores values in shader variables and
 * calls Apply, which is the step that uploads them; a later store needs another Apply. Results are
 * then read back either from GL itself, through program and uniform queries, or as pixels, by
 * drawing a quad into a small render target and locking it. The fixture's device, target and
 * render states are shared by its tests, while effects with several passes are put together from
 * text by Block and WithMetadata.
 */
#include "GLDeviceFixture.h"

#include "Base/Exception.h"
#include "Base/Rect.h"
#include "Device/OpenGL/GLShader.h"
#include "Device/OpenGL/GLShaderPass.h"
#include "Graphics/Bitmap.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/ColorF.h"
#include "Graphics/Device/IShaderPass.h"
#include "Graphics/Device/IShaderTechnique.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Graphics/VertexElement.h"
#include "Math/Matrix.h"
#include "Math/Vector4.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using zv::ClearFlags;
using zv::ColorF;
using zv::ShaderCompileResult;
using zv::ShaderCompileResultLevel;
using zv::ShaderVariableType;
using zv::Driver::GLShader;
using zv::Driver::GLShaderPass;
using zv::Driver::IShaderVariable;
using zv::Driver::ITexture;
using zv::Driver::IVertexBuffer;

// The form without metadata: position, colour and texture coordinates in,
// the colour mixed with the texture by uMix and tinted. The engine's row
// vectors multiply from the left.
const char* const MainEffect =
    "#ifdef ZV_HLSL_DX9\n"
    "float4 unused;\n"
    "#endif\n"
    "#ifdef ZV_GLSL_VERTEX_Main\n"
    "#version 120\n"
    "attribute vec3 zv_Vertex;\n"
    "attribute vec4 zv_Color0;\n"
    "attribute vec2 zv_MultiTexCoord0;\n"
    "uniform mat4 uTransform;\n"
    "varying vec4 vColor;\n"
    "varying vec2 vTexCoord;\n"
    "void main() {\n"
    "    gl_Position = vec4(zv_Vertex, 1.0) * uTransform;\n"
    "    vColor = zv_Color0;\n"
    "    vTexCoord = zv_MultiTexCoord0;\n"
    "}\n"
    "#endif\n"
    "#ifdef ZV_GLSL_FRAGMENT_Main\n"
    "#version 120\n"
    "uniform vec4 uTint;\n"
    "uniform float uMix;\n"
    "uniform sampler2D uTexture;\n"
    "varying vec4 vColor;\n"
    "varying vec2 vTexCoord;\n"
    "void main() { gl_FragColor = mix(vColor, texture2D(uTexture, vTexCoord), uMix) * uTint; }\n"
    "#endif\n";

// One vertex as it lies in the buffer: 12 bytes of position, 4 of colour, 8 of texture
// coordinates, 24 in all. The field order must stay in step with VertexLayout, since the buffer is
// filled straight from an array of these.
struct Vertex
{
    float x, y, z;
    uint8_t rgba[4];
    float u, v;
};

// Describes Vertex field by field, in the same order. The usages are what tie a field to a shader
// input: Position, Color and TexCoord at index 0 meet zv_Vertex, zv_Color0 and zv_MultiTexCoord0
// in MainEffect.
const zv::VertexElement VertexLayout[] = {
    {0, zv::VertexElementType::Float3, zv::VertexElementUsage::Position, 0},
    {0, zv::VertexElementType::Color, zv::VertexElementUsage::Color, 0},
    {0, zv::VertexElementType::Float2, zv::VertexElementUsage::TexCoord, 0},
};

// Gives each test a bound 16 x 8 target with culling, alpha test and depth test off, so that a
// pixel depends on the shader, the quad and whatever blending the test sets itself.
class GLShaderTest : public GLDeviceTest
{
protected:
    // Clip space is 2 wide, so one pixel covers 0.125 of it. The pixel indices expected by the
    // drawing tests are worked out from this width and change with it.
    static constexpr int TargetWidth = 16;
    static constexpr int TargetHeight = 8;

    void SetUp() override
    {
        GLDeviceTest::SetUp();
        // A fatal assertion in the base SetUp merely returns from that function, so it has to be
        // asked for here; otherwise the lines below would go on to use a device that may not
        // exist.
        if (HasFatalFailure()) {
            return;
        }
        mTarget = NewRenderTarget(TargetWidth, TargetHeight);
        Renderer()->SetRenderTarget(0, mTarget.Get());
        zv::RenderState noCulling;
        noCulling.Culling = zv::CullingMode::None;
        noCulling.AlphaTestEnabled = false;
        Renderer()->SetRenderState(noCulling);
        // Clear wipes colour alone, so a depth test would compare against values that nothing here
        // sets.
        zv::DepthStencilState noDepth;
        noDepth.DepthTestEnabled = false;
        Renderer()->SetDepthStencilState(noDepth);
        Renderer()->SetViewport(zv::Rect(0, 0, TargetWidth, TargetHeight));
    }

    void TearDown() override
    {
        // TearDown also runs when SetUp gave up early, hence the null test. The target, buffer and
        // pass are unbound first, so the renderer no longer refers to them when the test's
        // references go.
        if (mDevice != nullptr) {
            Renderer()->SetRenderTarget(0, nullptr);
            Renderer()->SetVertexBuffer(nullptr);
            Renderer()->SetCurrentShaderPass(nullptr);
        }
        // The target is let go before the base class tears down what it was made from.
        mTarget = nullptr;
        GLDeviceTest::TearDown();
    }

    // Compiles an effect text and hands back the concrete GLShader. Exceptions from CreateShader
    // pass straight through, which the EXPECT_THROW tests rely on; a shader of another type would
    // come back as null from the cast, so callers assert on the pointer first.
    zv::RefPtr<GLShader> Create(const std::string& text, ShaderCompileResult* result = nullptr)
    {
        // Takes the compile result when the caller did not ask for one.
        ShaderCompileResult local;
        zv::RefPtr<zv::Driver::IShader> shader(
            mDevice->CreateShader(text.data(), text.size(), result != nullptr ? result : &local), false);
        // The local RefPtr still holds the shader and gives up its hold on return, so the returned
        // pointer is built with true to have a reference of its own.
        return zv::RefPtr<GLShader>(dynamic_cast<GLShader*>(shader.Get()), true);
    }

    // Both indices must exist: GetTechnique answers null for one out of range, and the result is
    // used here without a test.
    static GLShaderPass* PassOf(GLShader* shader, int technique = 0, int pass = 0)
    {
        return static_cast<GLShaderPass*>(shader->GetTechnique(technique)->GetPass(pass));
    }

    // A quad over x in [left, right] of clip space, all of y.
    void DrawQuad(float left, float right, const uint8_t (&rgba)[4])
    {
        // Strip order: top left, bottom left, top right, bottom right. The first three corners
        // make one triangle and the last three the other. The texture's u runs from 0 at the left
        // edge to 1 at the right.
        const Vertex vertices[4] = {
            {left, 1, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, 0, 0},
            {left, -1, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, 0, 1},
            {right, 1, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, 1, 0},
            {right, -1, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, 1, 1},
        };
        // The 3 is the number of layout elements and the 4 the number of vertices. The buffer
        // belongs to this call and its reference is dropped once the draw has been issued.
        zv::RefPtr<IVertexBuffer> quad(
            mDevice->CreateVertexBuffer(VertexLayout, 3, 4, vertices, zv::DeviceResourceUsage::Static), false);
        Renderer()->DrawPrimitive(quad.Get(), zv::PrimitiveType::TriangleStrip, 0, 2);
    }

    // Colour is the one flag passed, so the depth of 1 and the stencil of 0 just fill the
    // parameter list.
    void Clear(const ColorF& color) { Renderer()->Clear(ClearFlags::Color, color, 1.0f, 0); }

    // The middle row of the target, as RGBA bytes per pixel.
    std::vector<std::vector<int>> ReadRow()
    {
        // The bytes are copied out between Lock and Unlock, because the pointer into the bitmap is
        // not to be used after Unlock.
        zv::Bitmap* bitmap = mTarget->Lock();
        std::vector<std::vector<int>> row;
        // Row 4 begins at 4 * 16 * 4 = 256 bytes, taking rows as packed with four bytes to a
        // pixel. Quads span the full height, so it does not matter whether rows count from the top
        // or the bottom.
        const uint8_t* data =
            bitmap->GetBitmapBuffer().GetData() + static_cast<size_t>(TargetHeight / 2) * TargetWidth * 4;
        for (int x = 0; x < TargetWidth; ++x) {
            row.push_back({data[x * 4], data[x * 4 + 1], data[x * 4 + 2], data[x * 4 + 3]});
        }
        mTarget->Unlock();
        return row;
    }

    // Everything needed to draw the main effect: identity transform, no
    // texture, white tint.
    void SetPlainValues(GLShader* shader)
    {
        shader->GetVariableByName("uTransform")->SetMatrix(zv::Matrix::Identity);
        shader->GetVariableByName("uTint")->SetVector(zv::Vector4(1, 1, 1, 1));
        // A mix of 0 makes the fragment shader return the vertex colour alone, so the empty
        // texture set below does not show in the result.
        shader->GetVariableByName("uMix")->SetFloat(0.0f);
        shader->GetVariableByName("uTexture")->SetTexture(nullptr);
    }

    // Held from SetUp to TearDown; ReadRow locks it to get at the drawn pixels.
    zv::RefPtr<ITexture> mTarget;
};

TEST_F(GLShaderTest, AnEffectWithoutMetadataIsOneMainPassThatApplyMakesCurrent)
{
    ShaderCompileResult result;
    zv::RefPtr<GLShader> shader = Create(MainEffect, &result);
    ASSERT_NE(shader, nullptr);
    // Drivers may add notes to a successful compile, so the test rules out an error instead of
    // demanding plain success, and prints the message if it fails.
    EXPECT_NE(result.Level, ShaderCompileResultLevel::Error) << result.Message.c_str();
    ASSERT_EQ(shader->GetTechniqueCount(), 1);
    EXPECT_STREQ(shader->GetTechnique(0)->GetName(), "Main");
    ASSERT_EQ(shader->GetTechnique(0)->GetPassCount(), 1);
    GLShaderPass* pass = PassOf(shader.Get());
    EXPECT_STREQ(pass->GetName(), "Main");
    // Indices outside the range, above or below, answer null and do not throw.
    EXPECT_EQ(shader->GetTechnique(1), nullptr);
    EXPECT_EQ(shader->GetVariable(-1), nullptr);

    struct Expected
    {
        const char* name;
        ShaderVariableType type;
        int rows;
        int columns;
    };
    // A vec4 counts as one row of four columns, and scalars and samplers as 1 x 1. Something that
    // is not an array still has one array element.
    const Expected expected[] = {
        {"uTransform", ShaderVariableType::Matrix, 4, 4},
        {"uTint", ShaderVariableType::Vector, 1, 4},
        {"uMix", ShaderVariableType::Float, 1, 1},
        {"uTexture", ShaderVariableType::DeviceTexture, 1, 1},
    };
    for (const Expected& e : expected) {
        IShaderVariable* variable = shader->GetVariableByName(e.name);
        ASSERT_NE(variable, nullptr) << e.name;
        EXPECT_EQ(variable->GetType(), e.type) << e.name;
        EXPECT_EQ(variable->GetRows(), e.rows) << e.name;
        EXPECT_EQ(variable->GetColumns(), e.columns) << e.name;
        EXPECT_EQ(variable->GetArrayElements(), 1) << e.name;
    }
    // An attribute location may be any number from 0 up, and -1 marks a usage the program does not
    // have. The effect declares no normal, so that one must be -1.
    EXPECT_NE(pass->GetUsageAttributeIndex(zv::VertexElementUsage::Position, 0), -1);
    EXPECT_NE(pass->GetUsageAttributeIndex(zv::VertexElementUsage::Color, 0), -1);
    EXPECT_NE(pass->GetUsageAttributeIndex(zv::VertexElementUsage::TexCoord, 0), -1);
    EXPECT_EQ(pass->GetUsageAttributeIndex(zv::VertexElementUsage::Normal, 0), -1);

    // Apply has to change two records, the renderer's current pass and GL's own current program,
    // and each is checked against its own source.
    pass->Apply();
    EXPECT_EQ(Renderer()->GetCurrentShaderPass(), pass);
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(static_cast<GLuint>(program), pass->GetProgram());
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLShaderTest, ScalarsVectorsAndMatricesReadBackAsStored)
{
    zv::RefPtr<GLShader> shader = Create(MainEffect);
    ASSERT_NE(shader, nullptr);
    GLShaderPass* pass = PassOf(shader.Get());
    zv::Matrix matrix = zv::Matrix::Identity;
    // Two unequal entries off the diagonal make a transposed upload visible: 2 and 5 would then
    // turn up at other places in the array read back.
    matrix.m12 = 2.0f;
    matrix.m41 = 5.0f;
    shader->GetVariableByName("uTransform")->SetMatrix(matrix);
    shader->GetVariableByName("uTint")->SetVector(zv::Vector4(0.25f, 0.5f, 0.75f, 1.0f));
    shader->GetVariableByName("uMix")->SetFloat(0.125f);
    pass->Apply();

    const GLuint program = pass->GetProgram();
    GLfloat values[16] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "uTint"), values);
    // Quarters and eighths are exact in binary floating point, so plain equality holds after the
    // trip through GL.
    EXPECT_EQ(std::vector<float>(values, values + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    glGetUniformfv(program, glGetUniformLocation(program, "uMix"), values);
    EXPECT_EQ(values[0], 0.125f);
    // An entry sits at column * 4 + row in the array. Thus m12, row 0 and column 1, is at 4, and
    // m41, row 3 and column 0, is at 3. Index 1 is m21, which stays 0 but would read 2 if rows and
    // columns were swapped.
    glGetUniformfv(program, glGetUniformLocation(program, "uTransform"), values);
    // GL answers column by column: the engine's rows arrive as GLSL rows.
    EXPECT_EQ(values[4], 2.0f) << "m12 is row 0, column 1";
    EXPECT_EQ(values[3], 5.0f) << "m41 is row 3, column 0";
    EXPECT_EQ(values[1], 0.0f);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLShaderTest, QuadsDrawInTheirColoursAndMoveByTheEngineTranslation)
{
    zv::RefPtr<GLShader> shader = Create(MainEffect);
    ASSERT_NE(shader, nullptr);
    GLShaderPass* pass = PassOf(shader.Get());
    SetPlainValues(shader.Get());
    const uint8_t red[4] = {255, 0, 0, 255};

    // A solid colour: white vertices under a green tint.
    Clear(ColorF(0, 0, 0, 1));
    // The tint multiplies the colour channel by channel, so white (1, 1, 1, 1) times (0, 1, 0, 1)
    // gives opaque green.
    shader->GetVariableByName("uTint")->SetVector(zv::Vector4(0, 1, 0, 1));
    pass->Apply();
    const uint8_t white[4] = {255, 255, 255, 255};
    // From -1 to 0 is the left half, pixels 0 to 7. The centre of pixel 7 lies at -0.0625, inside
    // the quad, and that of pixel 8 at 0.0625, outside it, so pixel 8 keeps the clear colour.
    DrawQuad(-1, 0, white);
    std::vector<std::vector<int>> row = ReadRow();
    EXPECT_EQ(row[0], (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(row[7], (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(row[8], (std::vector<int>{0, 0, 0, 255}));

    // Vertex colours, then the same quad a quarter of clip space (four
    // pixels) to the right.
    shader->GetVariableByName("uTint")->SetVector(zv::Vector4(1, 1, 1, 1));
    Clear(ColorF(0, 0, 0, 1));
    // The new tint reaches the program here; without this call the quad would still be drawn
    // green.
    pass->Apply();
    DrawQuad(-1, 0, red);
    row = ReadRow();
    EXPECT_EQ(row[7], (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(row[8], (std::vector<int>{0, 0, 0, 255}));

    zv::Matrix translation = zv::Matrix::Identity;
    // With row vectors the translation stands in the fourth row, so x becomes x + m41. The quad
    // moves to -0.5 to 0.5, and 0.5 / 0.125 = 4 pixels shifts its cover from 0 to 7 to 4 to 11.
    // The checks take the pixels on both sides of each edge.
    translation.m41 = 0.5f;
    shader->GetVariableByName("uTransform")->SetMatrix(translation);
    Clear(ColorF(0, 0, 0, 1));
    pass->Apply();
    DrawQuad(-1, 0, red);
    row = ReadRow();
    EXPECT_EQ(row[3], (std::vector<int>{0, 0, 0, 255}));
    EXPECT_EQ(row[4], (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(row[11], (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(row[12], (std::vector<int>{0, 0, 0, 255}));
}

TEST_F(GLShaderTest, AlphaBlendingMixesTheQuadIntoTheTarget)
{
    zv::RefPtr<GLShader> shader = Create(MainEffect);
    ASSERT_NE(shader, nullptr);
    SetPlainValues(shader.Get());
    // A fresh state replaces the one from SetUp as a whole, so culling and alpha test must be
    // switched off again here.
    zv::RenderState blending;
    blending.Culling = zv::CullingMode::None;
    blending.AlphaTestEnabled = false;
    blending.AlphaBlendEnabled = true;
    blending.SourceBlend = zv::BlendFactor::SourceAlpha;
    blending.DestinationBlend = zv::BlendFactor::InverseSourceAlpha;
    Renderer()->SetRenderState(blending);
    Clear(ColorF(0, 0, 1, 1));
    PassOf(shader.Get())->Apply();
    // Alpha 128 / 255 is about 0.502. Red becomes 255 * 0.502 = 128 and the blue of the clear 255
    // * 0.498 = 127; the tolerance of 2 allows for rounding in the blend.
    const uint8_t halfRed[4] = {255, 0, 0, 128};
    DrawQuad(-1, 1, halfRed);
    // The quad covers the whole width, so any column would serve.
    const std::vector<int> pixel = ReadRow()[5];
    EXPECT_NEAR(pixel[0], 128, 2);
    EXPECT_EQ(pixel[1], 0);
    EXPECT_NEAR(pixel[2], 127, 2);
}

TEST_F(GLShaderTest, TexturesSampleThroughTheirUnitWithTheirFilter)
{
    zv::RefPtr<GLShader> shader = Create(MainEffect);
    ASSERT_NE(shader, nullptr);
    SetPlainValues(shader.Get());
    // Two texels side by side, black then white, so the red channel of a sample tells how far it
    // lies towards the right one.
    const uint8_t texels[] = {0, 0, 0, 255, 255, 255, 255, 255};
    zv::RefPtr<ITexture> texture = NewTexture(2, 1, zv::TextureFormat::R8G8B8A8, texels);
    shader->GetVariableByName("uTexture")->SetTexture(texture.Get());
    // With a mix of 1 the output is the texture alone; the red of the vertices must not appear.
    shader->GetVariableByName("uMix")->SetFloat(1.0f);
    const uint8_t red[4] = {255, 0, 0, 255};

    // The red values expected at pixel 0 and at the two pixels on either side of the middle.
    struct Case
    {
        zv::TextureFilterMode filter;
        zv::TextureWrapMode wrap;
        int left;
        int middleLeft;
        int middleRight;
    };
    // Pixel centres 7 and 8 of 16 sample the texture at 0.47 and 0.53.
    const Case cases[] = {
        {zv::TextureFilterMode::Point, zv::TextureWrapMode::Repeat, 0, 0, 255},
        {zv::TextureFilterMode::Linear, zv::TextureWrapMode::Clamp, 0, 112, 143},
    };
    // Point takes the nearest texel: 0.47 * 2 = 0.94 is in texel 0 and 0.53 * 2 = 1.06 in texel 1.
    // Linear weighs by distance from the texel centres: 0.9375 - 0.5 = 0.4375 of 255 is 112, and
    // 0.5625 of 255 is 143. At pixel 0 clamping keeps black, where repeating would blend in white
    // from the other side.
    for (const Case& c : cases) {
        zv::SamplerState sampler;
        sampler.FilterMode = c.filter;
        sampler.WrapMode = c.wrap;
        texture->SetSamplerState(sampler);
        Clear(ColorF(0, 0, 0, 1));
        // The pass is applied anew for each case, after the texture has received its sampler
        // state.
        PassOf(shader.Get())->Apply();
        DrawQuad(-1, 1, red);
        const std::vector<std::vector<int>> row = ReadRow();
        const int filter = static_cast<int>(c.filter);
        EXPECT_EQ(row[0][0], c.left) << filter;
        EXPECT_NEAR(row[7][0], c.middleLeft, 3) << filter;
        EXPECT_NEAR(row[8][0], c.middleRight, 3) << filter;
        EXPECT_EQ(row[8][0], row[8][1]) << "grey, not the vertex colour";
    }
}

TEST_F(GLShaderTest, AnEntryThatFailsToCompileRaisesWithItsLogInTheResult)
{
    // Swaps the 12 characters of gl_FragColor for a name that is declared nowhere, which breaks
    // the fragment entry while the vertex entry stays valid.
    const std::string broken = std::string(MainEffect).replace(std::string(MainEffect).find("gl_FragColor"), 12,
                                                               "undeclaredName");
    ShaderCompileResult result;
    // No shader comes back from a failed compile, so the caller's result object is the way to the
    // log; it has to be filled in before the exception leaves CreateShader.
    EXPECT_THROW(Create(broken, &result), zv::InvalidFormatException);
    EXPECT_EQ(result.Level, ShaderCompileResultLevel::Error);
    EXPECT_NE(result.Message.IndexOf("Compile info:\n"), -1) << result.Message.c_str();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

// Wraps one GLSL entry in the guard that marks its stage and name: VERTEX and vs give
// ZV_GLSL_VERTEX_vs. The name has to agree with the metadata, or be Main where there is none. The
// body must end in a line break, because #endif has to start a line of its own.
std::string Block(const std::string& kind, const std::string& name, const std::string& body)
{
    return "#ifdef ZV_GLSL_" + kind + "_" + name + "\n#version 120\n" + body + "#endif\n";
}

// Puts the JSON in a guarded block of its own ahead of the entries. The JSON lists the entries by
// name and says which of them make up each pass.
std::string WithMetadata(const std::string& json, const std::string& blocks)
{
    return "#ifdef ZV_FXC_METADATA\n" + json + "\n#endif\n" + blocks;
}

// Takes no inputs and no uniforms, so what a pass reports in these tests comes from its vertex
// entry.
const char* const PlainFragment = "void main() { gl_FragColor = vec4(1.0); }\n";

TEST_F(GLShaderTest, AttributeNamesGiveTheirUsageAndIndex)
{
    // The sum reads every attribute, since a linker may drop an unused one and its name would then
    // never reach the pass.
    const std::string vertex =
        "attribute vec4 zv_Vertex;\n"
        "attribute vec4 zv_Color1;\n"
        "attribute vec4 zv_MultiTexCoord12;\n"
        "attribute vec4 zv_MultiTexCoord16;\n"
        "attribute vec4 zv_BlendWeight123;\n"
        "attribute vec4 position;\n"
        "void main() { gl_Position = zv_Vertex + zv_Color1 + zv_MultiTexCoord12 + zv_MultiTexCoord16\n"
        "    + zv_BlendWeight123 + position; }\n";
    zv::RefPtr<GLShader> shader = Create(Block("VERTEX", "Main", vertex) + Block("FRAGMENT", "Main", PlainFragment));
    ASSERT_NE(shader, nullptr);
    GLShaderPass* pass = PassOf(shader.Get());
    const GLuint program = pass->GetProgram();
    using zv::VertexElementUsage;
    // GL hands out the locations, so the expected number is asked from the program and not written
    // down.
    EXPECT_EQ(pass->GetUsageAttributeIndex(VertexElementUsage::Position, 0), glGetAttribLocation(program, "zv_Vertex"));
    EXPECT_EQ(pass->GetUsageAttributeIndex(VertexElementUsage::Color, 1), glGetAttribLocation(program, "zv_Color1"));
    EXPECT_EQ(pass->GetUsageAttributeIndex(VertexElementUsage::Color, 0), -1);
    EXPECT_EQ(pass->GetUsageAttributeIndex(VertexElementUsage::TexCoord, 12),
              glGetAttribLocation(program, "zv_MultiTexCoord12"));
    // Walks the whole table to show that nothing else was entered. The three are position 0,
    // colour 1 and texture coordinate 12.
    int recorded = 0;
    for (int usage = 0; usage < GLShaderPass::UsageCount; ++usage) {
        for (int index = 0; index < GLShaderPass::UsageIndexCount; ++index) {
            recorded += pass->GetUsageAttributeIndex(VertexElementUsage(usage), index) != -1 ? 1 : 0;
        }
    }
    EXPECT_EQ(recorded, 3) << "neither index 16, nor a three-character suffix, nor a foreign name";
    EXPECT_EQ(pass->GetUsageAttributeIndex(VertexElementUsage::TexCoord, 16), -1);
}

// Parsing a name is a static function that needs no device, so this test does without the fixture.
TEST(GLShaderPassTest, AttributeNamesReadAsTheTableSays)
{
    struct Case
    {
        const char* name;
        bool recorded;
        zv::VertexElementUsage usage;
        int index;
    };
    using zv::VertexElementUsage;
    // A name is a known prefix with a suffix of at most two characters. No suffix means index 0,
    // and a character that is no digit reads as 0: zv_Normalx gives 0, and zv_PointSize1x gives 1
    // * 10 + 0 = 10. Texture coordinate 15 is accepted and 16 refused.
    const Case cases[] = {
        {"zv_Color", true, VertexElementUsage::Color, 0},
        {"zv_Color0", true, VertexElementUsage::Color, 0},
        {"zv_Color1", true, VertexElementUsage::Color, 1},
        {"zv_MultiTexCoord12", true, VertexElementUsage::TexCoord, 12},
        {"zv_MultiTexCoord15", true, VertexElementUsage::TexCoord, 15},
        {"zv_MultiTexCoord16", false, VertexElementUsage::Unknown, 0},
        {"zv_Normalx", true, VertexElementUsage::Normal, 0},
        {"zv_PointSize1x", true, VertexElementUsage::PointSize, 10},
        {"zv_BlendIndices100", false, VertexElementUsage::Unknown, 0},
        {"zv_BlendWeight", true, VertexElementUsage::BlendWeight, 0},
        {"zv_Vertex", true, VertexElementUsage::Position, 0},
        {"zv_Verte", false, VertexElementUsage::Unknown, 0},
        {"gl_Vertex", false, VertexElementUsage::Unknown, 0},
    };
    for (const Case& c : cases) {
        VertexElementUsage usage = VertexElementUsage::Unknown;
        int index = 0;
        EXPECT_EQ(GLShaderPass::ParseAttributeName(c.name, static_cast<int>(std::strlen(c.name)), &usage, &index),
                  c.recorded)
            << c.name;
        // For a refused name the outputs are not compared, so Unknown and 0 in those rows merely
        // fill the fields.
        if (c.recorded) {
            EXPECT_EQ(usage, c.usage) << c.name;
            EXPECT_EQ(index, c.index) << c.name;
        }
    }
}

TEST_F(GLShaderTest, UniformsUploadByTheirShape)
{
    // Each uniform is used so that it stays active after linking. The arrays are read at their
    // last element too, because GL may report an array as no longer than the highest index in use.
    const std::string vertex =
        "attribute vec4 zv_Vertex;\n"
        "uniform vec3 uVec3;\n"
        "uniform ivec2 uIVec2;\n"
        "uniform mat3 uMat3;\n"
        "uniform mat2x3 uMat2x3;\n"
        "uniform vec4 uArray[8];\n"
        "uniform vec2 uPairs[3];\n"
        "uniform mat4 uMatrices[2];\n"
        "uniform bool uFlag;\n"
        "uniform int uCount;\n"
        "void main() {\n"
        "    vec3 m = uMat3 * uVec3 + uMat2x3 * uVec3.xy;\n"
        "    gl_Position = zv_Vertex + vec4(m, float(uIVec2.x)) + uArray[0] + uArray[7]\n"
        "        + vec4(uPairs[0], uPairs[2]) + uMatrices[1] * zv_Vertex + vec4(float(uFlag), float(uCount), 0, 0);\n"
        "}\n";
    zv::RefPtr<GLShader> shader = Create(Block("VERTEX", "Main", vertex) + Block("FRAGMENT", "Main", PlainFragment));
    ASSERT_NE(shader, nullptr);
    struct Shape
    {
        const char* name;
        ShaderVariableType type;
        int rows;
        int columns;
        int elements;
    };
    // Arrays go by the name GL gives them, with [0] at the end. A mat2x3 has two columns of three
    // rows in GLSL but is reported here as 2 rows and 3 columns, in the order of the type's name.
    // An integer vector is found yet has type Unknown and no size.
    const Shape shapes[] = {
        {"uVec3", ShaderVariableType::Vector, 1, 3, 1},
        {"uIVec2", ShaderVariableType::Unknown, 0, 0, 1},
        {"uMat3", ShaderVariableType::Matrix, 3, 3, 1},
        {"uMat2x3", ShaderVariableType::Matrix, 2, 3, 1},
        {"uArray[0]", ShaderVariableType::VectorArray, 1, 4, 8},
        {"uPairs[0]", ShaderVariableType::VectorArray, 1, 2, 3},
        {"uMatrices[0]", ShaderVariableType::MatrixArray, 4, 4, 2},
        {"uFlag", ShaderVariableType::Bool, 1, 1, 1},
        {"uCount", ShaderVariableType::Int, 1, 1, 1},
    };
    for (const Shape& shape : shapes) {
        IShaderVariable* variable = shader->GetVariableByName(shape.name);
        ASSERT_NE(variable, nullptr) << shape.name;
        EXPECT_EQ(variable->GetType(), shape.type) << shape.name;
        EXPECT_EQ(variable->GetRows(), shape.rows) << shape.name;
        EXPECT_EQ(variable->GetColumns(), shape.columns) << shape.name;
        EXPECT_EQ(variable->GetArrayElements(), shape.elements) << shape.name;
    }

    zv::Matrix matrix;
    // Numbers the entries row by row from 1 to 16, so m12 is 2, m21 is 5 and m41 is 13. Each value
    // read back later thus names the entry it came from.
    float* m = &matrix.m11;
    for (int i = 0; i < 16; ++i) {
        m[i] = static_cast<float>(i + 1);
    }
    shader->GetVariableByName("uVec3")->SetVector(zv::Vector4(1, 2, 3, 4));
    shader->GetVariableByName("uIVec2")->SetVector(zv::Vector4(7, 7, 7, 7));
    shader->GetVariableByName("uMat3")->SetMatrix(matrix);
    shader->GetVariableByName("uMat2x3")->SetMatrix(matrix);
    const zv::Vector4 two[2] = {zv::Vector4(1, 2, 3, 4), zv::Vector4(5, 6, 7, 8)};
    // Two stored of eight: no more go up, and nothing is read past them.
    shader->GetVariableByName("uArray[0]")->SetVectorArray(two, 2);
    // Each vec2 takes the first two numbers of its Vector4, so the second pair must be 5, 6.
    // Reading the source as packed pairs would give 3, 4 instead.
    shader->GetVariableByName("uPairs[0]")->SetVectorArray(two, 2);
    const zv::Matrix matrices[2] = {zv::Matrix::Identity, matrix};
    shader->GetVariableByName("uMatrices[0]")->SetMatrixArray(matrices, 2);
    shader->GetVariableByName("uFlag")->SetBool(true);
    shader->GetVariableByName("uCount")->SetInt(-3);
    GLShaderPass* pass = PassOf(shader.Get());
    pass->Apply();
    // GL keeps an error until it is asked for, so this one check covers the uploads of the whole
    // Apply; a call that does not match its uniform's type or size would leave one.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "every call fitted its uniform";

    const GLuint program = pass->GetProgram();
    // Asks the program for a uniform by name, including single array elements. Sixteen floats are
    // enough for a mat4, the largest uniform in this effect.
    const auto floats = [program](const char* name, int count) {
        GLfloat values[16] = {};
        glGetUniformfv(program, glGetUniformLocation(program, name), values);
        return std::vector<float>(values, values + count);
    };
    EXPECT_EQ(floats("uVec3", 3), (std::vector<float>{1, 2, 3}));
    // Starting at -1 shows that the 0 was written by GL. It is the value a uniform has after
    // linking, and the 7 stored above would appear if it had been uploaded.
    GLint ints[2] = {-1, -1};
    glGetUniformiv(program, glGetUniformLocation(program, "uIVec2"), ints);
    EXPECT_EQ(ints[0], 0) << "integer vectors never go up";
    // Column by column: the upper-left 3 x 3 of the engine's rows.
    EXPECT_EQ(floats("uMat3", 9), (std::vector<float>{1, 5, 9, 2, 6, 10, 3, 7, 11}));
    // Two columns of three rows.
    EXPECT_EQ(floats("uMat2x3", 6), (std::vector<float>{1, 5, 9, 2, 6, 10}));
    EXPECT_EQ(floats("uArray[1]", 4), (std::vector<float>{5, 6, 7, 8}));
    // The third element lies past the two stored, so it still has the zero it got at linking.
    EXPECT_EQ(floats("uArray[2]", 4), (std::vector<float>{0, 0, 0, 0}));
    EXPECT_EQ(floats("uPairs[1]", 2), (std::vector<float>{5, 6}));
    EXPECT_EQ(floats("uMatrices[1]", 4), (std::vector<float>{1, 5, 9, 13}));
    glGetUniformiv(program, glGetUniformLocation(program, "uFlag"), ints);
    EXPECT_EQ(ints[0], 1);
    glGetUniformiv(program, glGetUniformLocation(program, "uCount"), ints);
    EXPECT_EQ(ints[0], -3);

    // Stores without an Apply leave GL as it was.
    shader->GetVariableByName("uVec3")->SetVector(zv::Vector4(9, 9, 9, 9));
    EXPECT_EQ(floats("uVec3", 3), (std::vector<float>{1, 2, 3}));
    pass->Apply();
    EXPECT_EQ(floats("uVec3", 3), (std::vector<float>{9, 9, 9}));
}

TEST_F(GLShaderTest, SamplerUnitsCountFromZeroInEachPassAndAnEmptyTextureBindsNothing)
{
    // No uniforms here, so the variables of both passes are the samplers of their fragment
    // entries.
    const std::string vertex = "attribute vec4 zv_Vertex;\nvoid main() { gl_Position = zv_Vertex; }\n";
    const std::string both = "uniform sampler2D uFirst;\nuniform sampler2D uSecond;\n"
                             "void main() { gl_FragColor = texture2D(uFirst, vec2(0)) + texture2D(uSecond, vec2(0)); }\n";
    const std::string second = "uniform sampler2D uSecond;\n"
                               "void main() { gl_FragColor = texture2D(uSecond, vec2(0)); }\n";
    const std::string text = WithMetadata(
        R"({"vertexShaders": ["vs"], "pixelShaders": ["both", "second"],
            "techniques": [{"name": "T", "passes": [
                {"name": "Both", "vertexShader": "vs", "pixelShader": "both"},
                {"name": "Second", "vertexShader": "vs", "pixelShader": "second"}]}],
            "parameters": [{"name": "uSecond", "semantic": "MATERIALTEXTURE",
                            "annotations": [{"type": "string", "name": "ResourceName", "value": "a.png"}]},
                           {"name": "gOnlyHere", "semantic": "CONTROLOBJECT"}]})",
        Block("VERTEX", "vs", vertex) + Block("FRAGMENT", "both", both) + Block("FRAGMENT", "second", second));
    zv::RefPtr<GLShader> shader = Create(text);
    ASSERT_NE(shader, nullptr);
    // The three are uFirst, uSecond and gOnlyHere. Both passes use uSecond and share one variable
    // for it, so a single SetTexture serves them both.
    EXPECT_EQ(shader->GetVariableCount(), 3) << "one variable per name across the passes, and the metadata's own";
    IShaderVariable* secondTexture = shader->GetVariableByName("uSecond");
    ASSERT_NE(secondTexture, nullptr);
    EXPECT_STREQ(secondTexture->GetSemanticName().c_str(), "MATERIALTEXTURE");
    ASSERT_EQ(secondTexture->GetAnnotationCount(), 1);
    EXPECT_STREQ(secondTexture->GetAnnotation(0)->GetName().c_str(), "ResourceName");
    // Annotations can be read but not set.
    EXPECT_THROW(secondTexture->GetAnnotation(0)->SetFloat(1.0f), zv::InvalidOperationException);

    const uint8_t texel[] = {255, 255, 255, 255};
    zv::RefPtr<ITexture> texture = NewTexture(1, 1, zv::TextureFormat::R8G8B8A8, texel);
    shader->GetVariableByName("uFirst")->SetTexture(texture.Get());
    secondTexture->SetTexture(texture.Get());
    // Reads each sampler's unit from GL, compares it with the one the pass recorded and returns
    // them sorted, since the order in which uniforms are listed is up to the driver. It fits these
    // passes because their variables are all samplers.
    const auto units = [](GLShaderPass* pass) {
        std::vector<int> found;
        for (const auto& info : pass->GetVariableInfos()) {
            GLint unit = -1;
            glGetUniformiv(pass->GetProgram(), info.Location, &unit);
            EXPECT_EQ(unit, info.TextureUnit);
            found.push_back(unit);
        }
        std::sort(found.begin(), found.end());
        return found;
    };
    GLShaderPass* both_ = PassOf(shader.Get(), 0, 0);
    GLShaderPass* second_ = PassOf(shader.Get(), 0, 1);
    both_->Apply();
    EXPECT_EQ(units(both_), (std::vector<int>{0, 1}));
    // In this pass uSecond is the sole sampler and gets unit 0, whatever unit it had in the first
    // pass.
    second_->Apply();
    EXPECT_EQ(units(second_), (std::vector<int>{0}));
    // A texture made between the Apply and a draw leaves the pass's unit
    // as it was.
    NewTexture(1, 1, zv::TextureFormat::R8G8B8A8, texel);
    GLint bound = -1;
    // The binding query answers for the active unit, so unit 0 is selected first.
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(static_cast<GLuint>(bound), GLNameOf(texture.Get()));

    // An empty texture must actively bind 0; otherwise the texture of the previous Apply would
    // remain on the unit and be sampled.
    secondTexture->SetTexture(nullptr);
    second_->Apply();
    glActiveTexture(GL_TEXTURE0);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    EXPECT_EQ(bound, 0);

    // A name only the metadata gives keeps its values and never goes up.
    IShaderVariable* onlyHere = shader->GetVariableByName("gOnlyHere");
    ASSERT_NE(onlyHere, nullptr);
    EXPECT_EQ(onlyHere->GetType(), ShaderVariableType::Unknown);
    EXPECT_STREQ(onlyHere->GetSemanticName().c_str(), "CONTROLOBJECT");
    // The value is stored even though the type is Unknown, as no uniform gives this variable a
    // shape.
    onlyHere->SetFloat(2.5f);
    EXPECT_EQ(onlyHere->GetValue().GetFloat(), 2.5f);
    // Being absent from the lists of both passes is what keeps the variable from being uploaded.
    for (GLShaderPass* pass : {both_, second_}) {
        for (const auto& info : pass->GetVariableInfos()) {
            EXPECT_NE(info.Variable, onlyHere);
        }
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLShaderTest, APassThatFailsToLinkKeepsProgramZeroAndALaterPassSetsTheLevel)
{
    // The first vertex entry compiles but has no main, so it cannot link.
    const std::string text = WithMetadata(
        R"({"vertexShaders": ["noMain", "vs"], "pixelShaders": ["ps"],
            "techniques": [{"name": "T", "passes": [
                {"name": "Broken", "vertexShader": "noMain", "pixelShader": "ps"},
                {"name": "Fine", "vertexShader": "vs", "pixelShader": "ps"}]}],
            "parameters": []})",
        Block("VERTEX", "noMain", "uniform vec4 uUnused;\nvec4 helper() { return uUnused; }\n") +
            Block("VERTEX", "vs", "attribute vec4 zv_Vertex;\nvoid main() { gl_Position = zv_Vertex; }\n") +
            Block("FRAGMENT", "ps", "uniform vec4 uTint;\nvoid main() { gl_FragColor = uTint; }\n"));
    // The level follows the last pass linked, so Fine replaces the error left by Broken, while the
    // message still holds the earlier log. A link failure is thus milder than a compile failure,
    // which throws.
    ShaderCompileResult result;
    zv::RefPtr<GLShader> shader = Create(text, &result);
    ASSERT_NE(shader, nullptr);
    EXPECT_NE(result.Level, ShaderCompileResultLevel::Error);
    EXPECT_NE(result.Message.IndexOf("Link info:\n"), -1) << "the first link's log is kept";
    GLShaderPass* broken = PassOf(shader.Get(), 0, 0);
    EXPECT_EQ(broken->GetProgram(), 0u);
    // Without a linked program there is nothing to ask for uniforms or attributes, so both tables
    // stay empty.
    EXPECT_TRUE(broken->GetVariableInfos().empty());
    EXPECT_EQ(broken->GetUsageAttributeIndex(zv::VertexElementUsage::Position, 0), -1);
    // This variable exists because the second pass uses uTint; the broken pass must cope with it
    // having a value.
    shader->GetVariableByName("uTint")->SetVector(zv::Vector4(1, 1, 1, 1));
    // Applying the broken pass still makes it current and selects program 0. It must upload
    // nothing, since setting a uniform with no program in use is a GL error, which the last check
    // would catch.
    broken->Apply();
    GLint program = -1;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    EXPECT_EQ(Renderer()->GetCurrentShaderPass(), broken);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    // A technique that ends on a failed link reports it.
    const std::string failingLast = WithMetadata(
        R"({"vertexShaders": ["noMain"], "pixelShaders": ["ps"],
            "techniques": [{"name": "T", "passes": [{"name": "Broken", "vertexShader": "noMain",
                                                      "pixelShader": "ps"}]}],
            "parameters": []})",
        Block("VERTEX", "noMain", "vec4 helper() { return vec4(0); }\n") +
            Block("FRAGMENT", "ps", "void main() { gl_FragColor = vec4(1); }\n"));
    ShaderCompileResult failed;
    zv::RefPtr<GLShader> failedShader = Create(failingLast, &failed);
    ASSERT_NE(failedShader, nullptr) << "a link failure still gives the shader";
    EXPECT_EQ(failed.Level, ShaderCompileResultLevel::Error);
}

TEST_F(GLShaderTest, MakeShaderProgramOfCleanSourcesSucceedsWithAnEmptyLog)
{
    const std::string vertex = "#version 120\nattribute vec4 p;\nvoid main() { gl_Position = p; }\n";
    const std::string fragment = "#version 120\nvoid main() { gl_FragColor = vec4(1.0); }\n";
    // Both outputs start with leftovers, so the checks show that the call overwrites the program
    // and empties the log.
    GLuint program = 7;
    zv::String log = "stale";
    EXPECT_EQ(GLShader::MakeShaderProgram(vertex.data(), static_cast<int>(vertex.size()), fragment.data(),
                                          static_cast<int>(fragment.size()), &program, &log),
              ShaderCompileResultLevel::Success);
    EXPECT_NE(program, 0u);
    EXPECT_TRUE(log.IsEmpty()) << log.c_str();
    // The program belongs to the caller, who has to delete it. After the failed call below it is 0
    // and there is nothing to free.
    glDeleteProgram(program);

    const std::string broken = "#version 120\nvoid main() { gl_FragColor = undefined; }\n";
    // Called directly, the function reports a compile error through its return value and the log
    // and does not throw, unlike CreateShader with a broken entry.
    EXPECT_EQ(GLShader::MakeShaderProgram(vertex.data(), static_cast<int>(vertex.size()), broken.data(),
                                          static_cast<int>(broken.size()), &program, &log),
              ShaderCompileResultLevel::Error);
    EXPECT_EQ(program, 0u);
    EXPECT_NE(log.IndexOf("Compile info:\n"), -1);
}

TEST_F(GLShaderTest, ResetsAreNotForOpenGLShadersAndPassesNamingNoEntryAreRefused)
{
    zv::RefPtr<GLShader> shader = Create(MainEffect);
    ASSERT_NE(shader, nullptr);
    EXPECT_THROW(shader->OnLostDevice(), zv::NotImplementedException);
    EXPECT_THROW(shader->OnResetDevice(), zv::NotImplementedException);
    // Entries are looked up by the name in their guard. Main is present for both stages, and a
    // name the effect lacks raises instead of answering 0.
    EXPECT_THROW(shader->GetVertexShader("Other"), zv::KeyNotFoundException);
    EXPECT_NE(shader->GetFragmentShader("Main"), 0u);

    // The pass asks for a pixel shader called gone, which the pixelShaders list does not contain.
    // Creation stops with an exception, and the GL error check afterwards shows that giving up
    // halfway left no error behind.
    const std::string unlisted = WithMetadata(
        R"({"vertexShaders": ["vs"], "pixelShaders": ["ps"],
            "techniques": [{"name": "T", "passes": [{"name": "P", "vertexShader": "vs", "pixelShader": "gone"}]}],
            "parameters": []})",
        Block("VERTEX", "vs", "void main() { gl_Position = vec4(0); }\n") +
            Block("FRAGMENT", "ps", "void main() { gl_FragColor = vec4(1); }\n"));
    EXPECT_THROW(Create(unlisted), zv::KeyNotFoundException);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
