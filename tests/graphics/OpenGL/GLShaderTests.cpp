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

#include <cstdint>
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

struct Vertex
{
    float x, y, z;
    uint8_t rgba[4];
    float u, v;
};

const zv::VertexElement VertexLayout[] = {
    {0, zv::VertexElementType::Float3, zv::VertexElementUsage::Position, 0},
    {0, zv::VertexElementType::Color, zv::VertexElementUsage::Color, 0},
    {0, zv::VertexElementType::Float2, zv::VertexElementUsage::TexCoord, 0},
};

class GLShaderTest : public GLDeviceTest
{
protected:
    static constexpr int TargetWidth = 16;
    static constexpr int TargetHeight = 8;

    void SetUp() override
    {
        GLDeviceTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        mTarget = NewRenderTarget(TargetWidth, TargetHeight);
        Renderer()->SetRenderTarget(0, mTarget.Get());
        zv::RenderState noCulling;
        noCulling.Culling = zv::CullingMode::None;
        noCulling.AlphaTestEnabled = false;
        Renderer()->SetRenderState(noCulling);
        zv::DepthStencilState noDepth;
        noDepth.DepthTestEnabled = false;
        Renderer()->SetDepthStencilState(noDepth);
        Renderer()->SetViewport(zv::Rect(0, 0, TargetWidth, TargetHeight));
    }

    void TearDown() override
    {
        if (mDevice != nullptr) {
            Renderer()->SetRenderTarget(0, nullptr);
            Renderer()->SetVertexBuffer(nullptr);
            Renderer()->SetCurrentShaderPass(nullptr);
        }
        mTarget = nullptr;
        GLDeviceTest::TearDown();
    }

    zv::RefPtr<GLShader> Create(const std::string& text, ShaderCompileResult* result = nullptr)
    {
        ShaderCompileResult local;
        zv::RefPtr<zv::Driver::IShader> shader(
            mDevice->CreateShader(text.data(), text.size(), result != nullptr ? result : &local), false);
        return zv::RefPtr<GLShader>(dynamic_cast<GLShader*>(shader.Get()), true);
    }

    static GLShaderPass* PassOf(GLShader* shader, int technique = 0, int pass = 0)
    {
        return static_cast<GLShaderPass*>(shader->GetTechnique(technique)->GetPass(pass));
    }

    // A quad over x in [left, right] of clip space, all of y.
    void DrawQuad(float left, float right, const uint8_t (&rgba)[4])
    {
        const Vertex vertices[4] = {
            {left, 1, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, 0, 0},
            {left, -1, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, 0, 1},
            {right, 1, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, 1, 0},
            {right, -1, 0, {rgba[0], rgba[1], rgba[2], rgba[3]}, 1, 1},
        };
        zv::RefPtr<IVertexBuffer> quad(
            mDevice->CreateVertexBuffer(VertexLayout, 3, 4, vertices, zv::DeviceResourceUsage::Static), false);
        Renderer()->DrawPrimitive(quad.Get(), zv::PrimitiveType::TriangleStrip, 0, 2);
    }

    void Clear(const ColorF& color) { Renderer()->Clear(ClearFlags::Color, color, 1.0f, 0); }

    // The middle row of the target, as RGBA bytes per pixel.
    std::vector<std::vector<int>> ReadRow()
    {
        zv::Bitmap* bitmap = mTarget->Lock();
        std::vector<std::vector<int>> row;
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
        shader->GetVariableByName("uMix")->SetFloat(0.0f);
        shader->GetVariableByName("uTexture")->SetTexture(nullptr);
    }

    zv::RefPtr<ITexture> mTarget;
};

TEST_F(GLShaderTest, AnEffectWithoutMetadataIsOneMainPassThatApplyMakesCurrent)
{
    ShaderCompileResult result;
    zv::RefPtr<GLShader> shader = Create(MainEffect, &result);
    ASSERT_NE(shader, nullptr);
    EXPECT_NE(result.Level, ShaderCompileResultLevel::Error) << result.Message.c_str();
    ASSERT_EQ(shader->GetTechniqueCount(), 1);
    EXPECT_STREQ(shader->GetTechnique(0)->GetName(), "Main");
    ASSERT_EQ(shader->GetTechnique(0)->GetPassCount(), 1);
    GLShaderPass* pass = PassOf(shader.Get());
    EXPECT_STREQ(pass->GetName(), "Main");
    EXPECT_EQ(shader->GetTechnique(1), nullptr);
    EXPECT_EQ(shader->GetVariable(-1), nullptr);

    struct Expected
    {
        const char* name;
        ShaderVariableType type;
        int rows;
        int columns;
    };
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
    EXPECT_NE(pass->GetUsageAttributeIndex(zv::VertexElementUsage::Position, 0), -1);
    EXPECT_NE(pass->GetUsageAttributeIndex(zv::VertexElementUsage::Color, 0), -1);
    EXPECT_NE(pass->GetUsageAttributeIndex(zv::VertexElementUsage::TexCoord, 0), -1);
    EXPECT_EQ(pass->GetUsageAttributeIndex(zv::VertexElementUsage::Normal, 0), -1);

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
    matrix.m12 = 2.0f;
    matrix.m41 = 5.0f;
    shader->GetVariableByName("uTransform")->SetMatrix(matrix);
    shader->GetVariableByName("uTint")->SetVector(zv::Vector4(0.25f, 0.5f, 0.75f, 1.0f));
    shader->GetVariableByName("uMix")->SetFloat(0.125f);
    pass->Apply();

    const GLuint program = pass->GetProgram();
    GLfloat values[16] = {};
    glGetUniformfv(program, glGetUniformLocation(program, "uTint"), values);
    EXPECT_EQ(std::vector<float>(values, values + 4), (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    glGetUniformfv(program, glGetUniformLocation(program, "uMix"), values);
    EXPECT_EQ(values[0], 0.125f);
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
    shader->GetVariableByName("uTint")->SetVector(zv::Vector4(0, 1, 0, 1));
    pass->Apply();
    const uint8_t white[4] = {255, 255, 255, 255};
    DrawQuad(-1, 0, white);
    std::vector<std::vector<int>> row = ReadRow();
    EXPECT_EQ(row[0], (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(row[7], (std::vector<int>{0, 255, 0, 255}));
    EXPECT_EQ(row[8], (std::vector<int>{0, 0, 0, 255}));

    // Vertex colours, then the same quad a quarter of clip space (four
    // pixels) to the right.
    shader->GetVariableByName("uTint")->SetVector(zv::Vector4(1, 1, 1, 1));
    Clear(ColorF(0, 0, 0, 1));
    pass->Apply();
    DrawQuad(-1, 0, red);
    row = ReadRow();
    EXPECT_EQ(row[7], (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(row[8], (std::vector<int>{0, 0, 0, 255}));

    zv::Matrix translation = zv::Matrix::Identity;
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
    zv::RenderState blending;
    blending.Culling = zv::CullingMode::None;
    blending.AlphaTestEnabled = false;
    blending.AlphaBlendEnabled = true;
    blending.SourceBlend = zv::BlendFactor::SourceAlpha;
    blending.DestinationBlend = zv::BlendFactor::InverseSourceAlpha;
    Renderer()->SetRenderState(blending);
    Clear(ColorF(0, 0, 1, 1));
    PassOf(shader.Get())->Apply();
    const uint8_t halfRed[4] = {255, 0, 0, 128};
    DrawQuad(-1, 1, halfRed);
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
    const uint8_t texels[] = {0, 0, 0, 255, 255, 255, 255, 255};
    zv::RefPtr<ITexture> texture = NewTexture(2, 1, zv::TextureFormat::R8G8B8A8, texels);
    shader->GetVariableByName("uTexture")->SetTexture(texture.Get());
    shader->GetVariableByName("uMix")->SetFloat(1.0f);
    const uint8_t red[4] = {255, 0, 0, 255};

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
    for (const Case& c : cases) {
        zv::SamplerState sampler;
        sampler.FilterMode = c.filter;
        sampler.WrapMode = c.wrap;
        texture->SetSamplerState(sampler);
        Clear(ColorF(0, 0, 0, 1));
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
    const std::string broken = std::string(MainEffect).replace(std::string(MainEffect).find("gl_FragColor"), 12,
                                                               "undeclaredName");
    ShaderCompileResult result;
    EXPECT_THROW(Create(broken, &result), zv::InvalidFormatException);
    EXPECT_EQ(result.Level, ShaderCompileResultLevel::Error);
    EXPECT_NE(result.Message.IndexOf("Compile info:\n"), -1) << result.Message.c_str();
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
