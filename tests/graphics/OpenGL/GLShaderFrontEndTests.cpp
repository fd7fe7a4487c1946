/*
 * Runs whole effects through the graphics manager and its wrapper classes, once in immediate and
 * once in threaded mode, and judges them by the pixels they leave. A test compiles effect text
 * into a shader, looks its variables up by name and sets them, then draws between Begin and End
 * onto a small target. Values set on a variable reach the GL program when the pass is applied, so
 * they must be set before Apply, and Apply must come before the draw. Locking the target after End
 * gives the finished pixels. Raw GL queries stand between LockContext and UnlockContext, since the
 * context may belong to another thread.
 */
#include "Base/Exception.h"
#include "Device/OpenGL/GLShaderPass.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Base/Rect.h"
#include "Base/RefPtr.h"
#include "Graphics/Bitmap.h"
#include "Graphics/ClearFlags.h"
#include "Graphics/ColorF.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/Shader.h"
#include "Graphics/ShaderPass.h"
#include "Graphics/ShaderTechnique.h"
#include "Graphics/ShaderVariable.h"
#include "Graphics/SwapChain.h"
#include "Graphics/Texture2D.h"
#include "Graphics/VertexBuffer.h"
#include "Graphics/VertexElement.h"
#include "IO/FileManager.h"
#include "Math/Matrix.h"
#include "Math/Vector4.h"
#include "Platform/PlatformManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include <GL/glew.h>

namespace {

// The effect of the built-in renderers' kind: one "Main" entry of each
// stage, a colour per vertex, a transform and a tint.
const char Effect[] =
    "#ifdef ZV_HLSL_DX9\n"
    "#endif\n"
    "#ifdef ZV_GLSL_VERTEX_Main\n"
    "#version 120\n"
    "attribute vec3 zv_Vertex;\n"
    "attribute vec4 zv_Color;\n"
    "uniform mat4 uTransform;\n"
    "varying vec4 vColor;\n"
    "void main() { gl_Position = vec4(zv_Vertex, 1.0) * uTransform; vColor = zv_Color; }\n"
    "#endif\n"
    "#ifdef ZV_GLSL_FRAGMENT_Main\n"
    "#version 120\n"
    "uniform vec4 uTint;\n"
    "varying vec4 vColor;\n"
    "void main() { gl_FragColor = vColor * uTint; }\n"
    "#endif\n";

// Position, then colour, in the order of the Float3 and Color elements of the layouts used with
// it.
struct Vertex
{
    float x, y, z;
    uint8_t rgba[4];
};

// A graphics manager over the OpenGL device on a real window, in the
// rendering mode of the parameter (true: threaded).
class GLShaderFrontEndTest : public ::testing::TestWithParam<bool>
{
protected:
    // Small enough to reason about single pixels: clip space is 2 wide, so one pixel covers 2 / 16
    // = 0.125 of it in x.
    static constexpr int Width = 16;
    static constexpr int Height = 8;

    void SetUp() override
    {
        zv::PlatformManager::ConfigData platform;
        platform.mainWindowSettings.title = "OpenGL effects";
        platform.mainWindowSettings.clientSize = zv::Size(64, 48);
        try {
            // The window comes first because the graphics manager's settings need it. If it can't
            // be made, FAIL leaves SetUp with mFiles and mManager still null.
            mPlatform->Initialize(platform);
        } catch (const zv::Exception& e) {
            FAIL() << "no window: " << e.GetMessage();
        }
        // The settings take a plain pointer to the file manager, so the fixture holds the
        // reference and drops it after the manager is finalized.
        mFiles = zv::NewObject<zv::FileManager>(zv::FileManager::ConfigData());
        zv::GraphicsManager::ConfigData config;
        config.graphicsAPI = zv::GraphicsAPI::OpenGL;
        config.renderingType = GetParam() ? zv::GraphicsRenderingType::Threaded : zv::GraphicsRenderingType::Immediate;
        config.mainWindow = mPlatform->GetMainWindow();
        config.backBufferSize = zv::Size(64, 48);
        config.fileManager = mFiles.Get();
        mManager = zv::NewObject<zv::GraphicsManager>();
        mManager->Initialize(config);
    }

    void TearDown() override
    {
        // Null when SetUp stopped early. Otherwise the manager goes first, as it was set up with
        // the file manager and the window, both of which must outlast it.
        if (mManager) {
            mManager->Finalize();
            mManager = nullptr;
        }
        mFiles = nullptr;
        mPlatform->Finalize();
    }

    // Made with the fixture and not in SetUp, so TearDown can call it without a null check.
    // GoogleTest builds a new fixture for each test, so no platform carries over.
    zv::RefPtr<zv::PlatformManager> mPlatform = zv::NewObject<zv::PlatformManager>();
    zv::RefPtr<zv::FileManager> mFiles;
    zv::RefPtr<zv::GraphicsManager> mManager;
};

TEST_P(GLShaderFrontEndTest, AnEffectDrawsThroughTheShaderWrappersAndTheirChangedValues)
{
    zv::RefPtr<zv::Shader> shader = zv::NewObject<zv::Shader>();
    shader->Initialize(mManager.Get(), Effect, static_cast<int>(std::strlen(Effect)));
    // The effect has one entry, "Main", with a vertex and a fragment stage, which must become one
    // technique. The assertion also guards the index 0 in the next line.
    ASSERT_EQ(shader->GetTechniques().GetCount(), 1);
    // The pass and the variables are held as plain pointers, so the shader has to stay in scope
    // for as long as they are used.
    zv::ShaderPass* pass = shader->GetTechniques()[0]->GetPasses()[0].Get();
    zv::ShaderVariable* transform = shader->FindVariable("uTransform", zv::CaseSensitivity::CaseSensitive);
    zv::ShaderVariable* tint = shader->FindVariable("uTint", zv::CaseSensitivity::CaseSensitive);
    // Stops the test here, where the missing name is clear, and not at a null pointer further
    // down.
    ASSERT_NE(transform, nullptr);
    ASSERT_NE(tint, nullptr);

    zv::RefPtr<zv::RenderTarget> target = zv::RenderTarget::Create(zv::Size(Width, Height));
    const zv::VertexElement layout[] = {
        {0, zv::VertexElementType::Float3, zv::VertexElementUsage::Position, 0},
        {0, zv::VertexElementType::Color, zv::VertexElementUsage::Color, 0},
    };
    // The left half of clip space in white.
    const Vertex vertices[4] = {
        {-1, 1, 0, {255, 255, 255, 255}},
        {-1, -1, 0, {255, 255, 255, 255}},
        {0, 1, 0, {255, 255, 255, 255}},
        {0, -1, 0, {255, 255, 255, 255}},
    };
    zv::RefPtr<zv::VertexBuffer> quad =
        zv::VertexBuffer::Create(mManager.Get(), layout, 2, 4, vertices, zv::DeviceResourceUsage::Static);

    zv::Details::Renderer* renderer = mManager->GetRenderer();
    zv::RenderState state;
    // Culling, depth test and alpha test are off, so whether a pixel is drawn depends on the
    // quad's position alone.
    state.Culling = zv::CullingMode::None;
    state.AlphaTestEnabled = false;
    zv::DepthStencilState noDepth;
    noDepth.DepthTestEnabled = false;
    const auto draw = [&] {
        // The clear is repeated for each draw. Without it the first quad's pixels would survive at
        // columns 0 to 3, which must read black once the quad has moved.
        renderer->Begin();
        renderer->SetRenderTarget(0, target.Get());
        renderer->SetDepthBuffer(nullptr);
        renderer->SetViewport(zv::Rect(0, 0, Width, Height));
        renderer->SetRenderState(state);
        renderer->SetDepthStencilState(noDepth);
        renderer->Clear(zv::ClearFlags::Color, zv::ColorF(0, 0, 0, 1));
        pass->Apply();
        renderer->DrawPrimitive(quad.Get(), zv::PrimitiveType::TriangleStrip, 0, 2);
        renderer->End();
    };
    const auto redAt = [&](int x) {
        // Packs two channels into one number so that a single comparison checks both: pure red
        // gives 255000, pure green 255, black 0.
        zv::Bitmap* bitmap = target->Lock();
        // Row 4 of 8, four bytes per pixel: column 7 starts at byte (4 * 16 + 7) * 4 = 284. The
        // quad is as high as the target, so it doesn't matter from which end rows are counted.
        const uint8_t* pixel = bitmap->GetBitmapBuffer().GetData() + (static_cast<size_t>(Height / 2) * Width + x) * 4;
        const int red = pixel[0];
        const int green = pixel[1];
        // The channels are copied out first, since the pixel pointer should not be used once the
        // lock is gone.
        target->Unlock();
        return red * 1000 + green;
    };

    transform->SetMatrix(zv::Matrix::Identity);
    tint->SetVector(zv::Vector4(1, 0, 0, 1));
    draw();
    // Clip x from -1 to 0 covers columns 0 to 7. Column 7 has its centre at 7.5, inside the edge
    // at 8, and column 8 has its centre at 8.5, outside.
    EXPECT_EQ(redAt(7), 255000) << "red from the tint";
    EXPECT_EQ(redAt(8), 0);

    // Changed values reach the device with the next Apply: a translation of
    // half the clip space's half is four pixels.
    zv::Matrix moved = zv::Matrix::Identity;
    // The shader multiplies the row vector by the matrix, so the fourth row holds the translation:
    // x becomes x + 0.5. A matrix uploaded the other way round would change w instead and not
    // shift the quad.
    moved.m41 = 0.5f;
    transform->SetMatrix(moved);
    tint->SetVector(zv::Vector4(0, 1, 0, 1));
    draw();
    // The quad now spans clip x from -0.5 to 0.5, which is columns 4 to 11. Checking both sides of
    // both edges fixes its place and its width, and the 255 shows the new tint.
    EXPECT_EQ(redAt(3), 0);
    EXPECT_EQ(redAt(4), 255);
    EXPECT_EQ(redAt(11), 255);
    EXPECT_EQ(redAt(12), 0);
    renderer->SetRenderTarget(0, nullptr);
}

// Texture coordinates in, a sampled texture out, and uniforms of the shapes
// that need their own upload call.
const char ShapesEffect[] =
    "#ifdef ZV_GLSL_VERTEX_Main\n"
    "#version 120\n"
    "attribute vec3 zv_Vertex;\n"
    "attribute vec2 zv_MultiTexCoord;\n"
    "uniform vec3 uVec3;\n"
    "uniform mat3 uMat3;\n"
    "uniform vec4 uArray[8];\n"
    "uniform ivec2 uIVec2;\n"
    "varying vec2 vTexCoord;\n"
    "void main() {\n"
    "    vec3 unused = uMat3 * uVec3 + uArray[0].xyz + uArray[7].xyz + vec3(uIVec2, 0);\n"
    "    gl_Position = vec4(zv_Vertex, 1.0);\n"
    "    if (unused.x == 12345.0) gl_Position.x += 1.0;\n"
    "    vTexCoord = zv_MultiTexCoord;\n"
    "}\n"
    "#endif\n"
    "#ifdef ZV_GLSL_FRAGMENT_Main\n"
    "#version 120\n"
    "uniform sampler2D uTexture;\n"
    "varying vec2 vTexCoord;\n"
    "void main() { gl_FragColor = texture2D(uTexture, vTexCoord); }\n"
    "#endif\n";

// Five floats per vertex, matching the Float3 and Float2 elements of the layout below.
struct TexturedVertex
{
    float x, y, z;
    float u, v;
};

TEST_P(GLShaderFrontEndTest, UniformShapesAndTexturesReachTheProgramThroughTheWrappers)
{
    zv::RefPtr<zv::Shader> shader = zv::NewObject<zv::Shader>();
    shader->Initialize(mManager.Get(), ShapesEffect, static_cast<int>(std::strlen(ShapesEffect)));
    zv::ShaderPass* pass = shader->GetTechniques()[0]->GetPasses()[0].Get();
    // Reports a missing name but goes on, because GoogleTest's ASSERT macros return without a
    // value and can't be used in a lambda that returns one.
    const auto find = [&shader](const char* name) {
        zv::ShaderVariable* variable = shader->FindVariable(name, zv::CaseSensitivity::CaseSensitive);
        EXPECT_NE(variable, nullptr) << name;
        return variable;
    };
    zv::Matrix matrix;
    // Fills the sixteen elements in memory order, row by row: m11 to m14 take 1 to 4 and m21 takes
    // 5. With all values different, a swapped or shifted element shows up in the readback.
    float* m = &matrix.m11;
    for (int i = 0; i < 16; ++i) {
        m[i] = static_cast<float>(i + 1);
    }
    // Two vectors for an array of eight, so the readback can tell the elements that were sent from
    // those that were not.
    const zv::Vector4 two[2] = {zv::Vector4(1, 2, 3, 4), zv::Vector4(5, 6, 7, 8)};
    // A vec3 takes x, y and z; the 4 is dropped. The shader's sum keeps these uniforms in use, and
    // its x comes to 14 + 1 + 0 + 0 = 15, not 12345, so the quad stays where it is.
    find("uVec3")->SetVector(zv::Vector4(1, 2, 3, 4));
    find("uMat3")->SetMatrix(matrix);
    // GL lists an array uniform under the name of its first element, so that is the name to look
    // up.
    find("uArray[0]")->SetVectorArray(two, 2);
    find("uIVec2")->SetVector(zv::Vector4(3, 3, 3, 3));
    // Two texels of four bytes: opaque black, then opaque white.
    const uint8_t texels[] = {0, 0, 0, 255, 255, 255, 255, 255};
    zv::RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(2, 1);
    {
        zv::Bitmap* bitmap = texture->Lock();
        // One copy will do because the texture has a single row, 2 * 4 = 8 bytes, so no row
        // padding can come between.
        std::memcpy(bitmap->GetBitmapBuffer().GetData(), texels, sizeof(texels));
        texture->Unlock();
    }
    find("uTexture")->SetTexture(texture.Get());

    zv::RefPtr<zv::RenderTarget> target = zv::RenderTarget::Create(zv::Size(Width, Height));
    const zv::VertexElement layout[] = {
        {0, zv::VertexElementType::Float3, zv::VertexElementUsage::Position, 0},
        {0, zv::VertexElementType::Float2, zv::VertexElementUsage::TexCoord, 0},
    };
    const TexturedVertex vertices[4] = {{-1, 1, 0, 0, 0}, {-1, -1, 0, 0, 1}, {1, 1, 0, 1, 0}, {1, -1, 0, 1, 1}};
    zv::RefPtr<zv::VertexBuffer> quad =
        zv::VertexBuffer::Create(mManager.Get(), layout, 2, 4, vertices, zv::DeviceResourceUsage::Static);
    zv::Details::Renderer* renderer = mManager->GetRenderer();
    zv::RenderState state;
    state.Culling = zv::CullingMode::None;
    state.AlphaTestEnabled = false;
    zv::DepthStencilState noDepth;
    noDepth.DepthTestEnabled = false;
    renderer->Begin();
    renderer->SetRenderTarget(0, target.Get());
    renderer->SetDepthBuffer(nullptr);
    renderer->SetViewport(zv::Rect(0, 0, Width, Height));
    renderer->SetRenderState(state);
    renderer->SetDepthStencilState(noDepth);
    // Red matches neither texel. If the draw were lost, column 7 would read 255 in red and column
    // 8 would read 0 in blue, and both checks would fail.
    renderer->Clear(zv::ClearFlags::Color, zv::ColorF(1, 0, 0, 1));
    pass->Apply();
    renderer->DrawPrimitive(quad.Get(), zv::PrimitiveType::TriangleStrip, 0, 2);
    renderer->End();

    zv::Bitmap* bitmap = target->Lock();
    const uint8_t* row = bitmap->GetBitmapBuffer().GetData() + static_cast<size_t>(Height / 2) * Width * 4;
    // The texture's default sampling is by point: black, then white.
    EXPECT_EQ(row[7 * 4], 0);
    // Column 7 samples at u = 7.5 / 16, about 0.47, in the black texel, and column 8 at about
    // 0.53, in the white one. Linear filtering would give greys here.
    EXPECT_EQ(row[7 * 4 + 1], 0);
    EXPECT_EQ(row[8 * 4], 255);
    EXPECT_EQ(row[8 * 4 + 2], 255);
    target->Unlock();

    // Uniform values are the program's: any context that shares it reads them.
    zv::Driver::IGraphicsDevice* device = mManager->GetGraphicsDevice();
    // The checks up to UnlockContext use EXPECT and not ASSERT: a return in between would leave
    // the context locked.
    device->LockContext();
    // The cast holds because SetUp chose the OpenGL device, so the pass's device object is a GL
    // one.
    const GLuint program = static_cast<zv::Driver::GLShaderPass*>(pass->GetDeviceObject())->GetProgram();
    // GL writes as many floats as the uniform's type has, whatever the count says; sixteen is room
    // for the largest, a mat4. The count picks how many are compared.
    const auto floats = [program](const char* name, int count) {
        GLfloat values[16] = {};
        glGetUniformfv(program, glGetUniformLocation(program, name), values);
        return std::vector<float>(values, values + count);
    };
    EXPECT_EQ(floats("uVec3", 3), (std::vector<float>{1, 2, 3}));
    // GL returns a matrix column by column: 1, 5, 9 is the first column of the rows 1 2 3, 5 6 7
    // and 9 10 11. The fourth column and fourth row of the source are left out.
    EXPECT_EQ(floats("uMat3", 9), (std::vector<float>{1, 5, 9, 2, 6, 10, 3, 7, 11}));
    EXPECT_EQ(floats("uArray[1]", 4), (std::vector<float>{5, 6, 7, 8}));
    // The first element past the two that were sent; GL starts uniforms at zero, and this one must
    // still be zero.
    EXPECT_EQ(floats("uArray[2]", 4), (std::vector<float>{0, 0, 0, 0}));
    // Starts at -1 so that the 0 must come from the query. SetVector was given 3, so the expected
    // 0 means that a float vector leaves an integer uniform as it was.
    GLint ints[2] = {-1, -1};
    glGetUniformiv(program, glGetUniformLocation(program, "uIVec2"), ints);
    EXPECT_EQ(ints[0], 0);
    // A sampler uniform holds the number of a texture unit, not a texture. The effect's one
    // sampler belongs on unit 0.
    GLint unit = -1;
    glGetUniformiv(program, glGetUniformLocation(program, "uTexture"), &unit);
    EXPECT_EQ(unit, 0);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    device->UnlockContext();
    renderer->SetRenderTarget(0, nullptr);
}

// The device skips programs and uniform values that are in place already:
// two effects of the same text take turns, values go and come back, and a
// present lies between draws; each draw shows its own effect's tint.
TEST_P(GLShaderFrontEndTest, ProgramsAndValuesSkippedAsInPlaceAreTheOnesInPlace)
{
    zv::RefPtr<zv::Shader> shaders[2];
    zv::ShaderPass* passes[2] = {};
    zv::ShaderVariable* tints[2] = {};
    // The same text is compiled twice on purpose: the two programs have equal uniform names and
    // most likely equal locations, so values mixed up between them would show as a wrong colour.
    for (int i = 0; i < 2; ++i) {
        shaders[i] = zv::NewObject<zv::Shader>();
        shaders[i]->Initialize(mManager.Get(), Effect, static_cast<int>(std::strlen(Effect)));
        passes[i] = shaders[i]->GetTechniques()[0]->GetPasses()[0].Get();
        shaders[i]->FindVariable("uTransform", zv::CaseSensitivity::CaseSensitive)->SetMatrix(zv::Matrix::Identity);
        tints[i] = shaders[i]->FindVariable("uTint", zv::CaseSensitivity::CaseSensitive);
        ASSERT_NE(tints[i], nullptr);
    }
    zv::RefPtr<zv::RenderTarget> target = zv::RenderTarget::Create(zv::Size(Width, Height));
    const zv::VertexElement layout[] = {
        {0, zv::VertexElementType::Float3, zv::VertexElementUsage::Position, 0},
        {0, zv::VertexElementType::Color, zv::VertexElementUsage::Color, 0},
    };
    // Covers the whole target, so the one pixel read back always lies inside the quad.
    const Vertex vertices[4] = {
        {-1, 1, 0, {255, 255, 255, 255}},
        {-1, -1, 0, {255, 255, 255, 255}},
        {1, 1, 0, {255, 255, 255, 255}},
        {1, -1, 0, {255, 255, 255, 255}},
    };
    zv::RefPtr<zv::VertexBuffer> quad =
        zv::VertexBuffer::Create(mManager.Get(), layout, 2, 4, vertices, zv::DeviceResourceUsage::Static);
    zv::Details::Renderer* renderer = mManager->GetRenderer();
    zv::RenderState state;
    state.Culling = zv::CullingMode::None;
    zv::DepthStencilState noDepth;
    noDepth.DepthTestEnabled = false;
    // The colour a draw of the effect leaves, as 0xRRGGBB.
    const auto drawWith = [&](int effect) {
        renderer->Begin();
        renderer->SetRenderTarget(0, target.Get());
        renderer->SetDepthBuffer(nullptr);
        renderer->SetViewport(zv::Rect(0, 0, Width, Height));
        renderer->SetRenderState(state);
        renderer->SetDepthStencilState(noDepth);
        // Black equals none of the expected colours, so a draw that failed to arrive can't pass
        // for a good one.
        renderer->Clear(zv::ClearFlags::Color, zv::ColorF(0, 0, 0, 1));
        passes[effect]->Apply();
        renderer->DrawPrimitive(quad.Get(), zv::PrimitiveType::TriangleStrip, 0, 2);
        renderer->End();
        zv::Bitmap* bitmap = target->Lock();
        const uint8_t* pixel = bitmap->GetBitmapBuffer().GetData() + (static_cast<size_t>(Height / 2) * Width + 4) * 4;
        // One byte per channel, red highest: 255, 0, 0 becomes 0xFF0000. Alpha is left out.
        const int colour = pixel[0] << 16 | pixel[1] << 8 | pixel[2];
        target->Unlock();
        return colour;
    };
    const zv::Vector4 red(1, 0, 0, 1);
    const zv::Vector4 green(0, 1, 0, 1);
    const zv::Vector4 blue(0, 0, 1, 1);
    // Both tints are set before the first draw, so the next three draws change programs without
    // any new value.
    tints[0]->SetVector(red);
    tints[1]->SetVector(green);
    EXPECT_EQ(drawWith(0), 0xFF0000);
    // Were the change of program skipped by mistake, this would still be red.
    EXPECT_EQ(drawWith(1), 0x00FF00);
    EXPECT_EQ(drawWith(0), 0xFF0000) << "the first effect's program again";
    EXPECT_EQ(drawWith(0), 0xFF0000) << "the same program twice";
    tints[0]->SetVector(blue);
    EXPECT_EQ(drawWith(0), 0x0000FF);
    // The comparison has to be with the value sent last, which is blue. Taking red as known
    // because it was sent earlier would leave blue on the target.
    tints[0]->SetVector(red);
    EXPECT_EQ(drawWith(0), 0xFF0000) << "a value sent before, back again";
    // Red is already in place in the first program, but the second still holds green. A record of
    // values shared by both programs would skip the upload and leave green.
    tints[1]->SetVector(red);
    EXPECT_EQ(drawWith(1), 0xFF0000) << "the second effect's own uniform";
    // A present between draws may change what is bound, so the draws after it check that the
    // renderer's record still agrees with GL.
    mManager->GetMainSwapChain()->Present();
    tints[1]->SetVector(green);
    EXPECT_EQ(drawWith(1), 0x00FF00) << "after a present";
    // This tint was not set again after the present: the value has to survive in the first
    // program, and that program has to be bound anew.
    EXPECT_EQ(drawWith(0), 0xFF0000) << "after a present";
    renderer->SetRenderTarget(0, nullptr);
}

// Bool() gives false and then true, so each test above runs once per rendering mode.
INSTANTIATE_TEST_SUITE_P(Modes, GLShaderFrontEndTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             // Becomes the last part of the test's name. GoogleTest wants these to
                             // be unique and made of letters, digits or underscores.
                             return info.param ? "Threaded" : "Immediate";
                         });

}  // namespace
