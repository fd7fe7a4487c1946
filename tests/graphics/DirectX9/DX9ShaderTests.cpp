/*
 * Runs Direct3D 9 effects through the engine's device: compiles them, reads and sets their
 * variables, applies passes, draws a quad and compares pixels read from the back buffer.
 * TestEffect builds the main effect as a binary around separately made shaders, so those tests
 * don't depend on D3DX accepting effect text; tests that need such text skip where it is refused.
 * The shared fixture keeps the latest compile result and the quad. A drawing test calls MakeQuad
 * and BeginFrame before DrawWith and EndFrame after it. Derived fixtures add effect texts and
 * include files on disk.
 */
#include "DX9ShaderCode.h"
#include "ConstantTable.h"
#include "EffectBinary.h"
#include "DX9TestSupport.h"

#include "Base/Exception.h"
#include "Device/DirectX9/D3DXInclude.h"
#include "Device/DirectX9/DX9Renderer.h"
#include "Device/DirectX9/DX9Shader.h"
#include "Device/DirectX9/DX9ShaderPass.h"
#include "Device/DirectX9/DX9TextureBase.h"
#include "Graphics/Bitmap.h"
#include "Graphics/ColorF.h"
#include "Graphics/Device/IShaderPass.h"
#include "Graphics/Device/IShaderTechnique.h"
#include "Graphics/Device/IShaderVariable.h"
#include "Graphics/Device/ISwapChain.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Graphics/ShaderCompileResult.h"
#include "Graphics/VertexElement.h"
#include "Math/Matrix.h"
#include "Math/Vector4.h"

#include <windows.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using dx9test::DX9DeviceTest;
using zvfx::EffectBinary;
using zv::ShaderVariableType;
using zv::Driver::IRenderer;
using zv::Driver::IShader;
using zv::Driver::IShaderPass;
using zv::Driver::IShaderTechnique;
using zv::Driver::IShaderVariable;
using zv::Driver::ITexture;

// Wraps what the device's Create calls return; false makes the RefPtr take over that reference
// instead of adding another.
template<typename T>
zv::RefPtr<T> Adopt(T* object)
{
    return zv::RefPtr<T>(object, false);
}

// Gives the components as a list, so that EXPECT_EQ can compare whole vectors and print all four
// numbers when they differ.
std::vector<float> Floats(const zv::Vector4& v)
{
    return {v.X, v.Y, v.Z, v.W};
}

// 12 bytes of position followed by 4 of colour, 16 in all. QuadElements describes this layout, so
// the two have to change together.
struct Vertex
{
    float x, y, z;
    uint32_t color;
};

// The elements carry no offsets, so their order has to be that of the members of Vertex.
const zv::VertexElement QuadElements[] = {
    {0, zv::VertexElementType::Float3, zv::VertexElementUsage::Position, 0},
    {0, zv::VertexElementType::Color, zv::VertexElementUsage::Color, 0},
};

// The middle half of the window; the vertex colour is what the fixed
// pipeline would draw without the effect.
const Vertex QuadStrip[] = {
    {-0.5f, 0.5f, 0.5f, 0xFFFFFFFF},
    {0.5f, 0.5f, 0.5f, 0xFFFFFFFF},
    {-0.5f, -0.5f, 0.5f, 0xFFFFFFFF},
    {0.5f, -0.5f, 0.5f, 0xFFFFFFFF},
};

// Color is a global, so the compiler lists it by name in the shader's constant table; by that name
// the effect ties its parameter to the register.
const char* const SolidPixelShader = "float4 Color;\nfloat4 main() : COLOR0 { return Color; }\n";
// Assembled, since Wine's HLSL compiler has no tex2D; the constant table
// the compiler would add is written by the test.
const char* const TexturedPixelShader = "ps_2_0\ndcl t0.xy\ndcl_2d s0\ntexld r0, t0, s0\nmov oC0, r0\n";

// The constant table the HLSL compiler would write for one 2D sampler.
zvfx::ConstantTable SamplerTable(const char* name, int samplerRegister)
{
    zvfx::ConstantTable table;
    // Name and register make the connection: the name has to be that of an effect parameter, the
    // register the one the code samples, 0 for s0 in TexturedPixelShader.
    table.Add({name, zvfx::ConstantTable::Sampler, static_cast<uint16_t>(samplerRegister), 1,
               zvfx::ParameterClass::Object, zvfx::ParameterType::Sampler2D, 1, 1, 1});
    return table;
}

// Adds compiling, the test effect and drawing to the device fixture. The quad is not made in
// SetUp, so tests that only look at variables go without it.
class DX9ShaderTest : public DX9DeviceTest
{
protected:
    // Compiles through the device as the front end does; null on an error,
    // with the message kept.
    zv::RefPtr<IShader> Compile(const void* code, size_t bytes)
    {
        // A fresh result each time, so that the message of an earlier compile can't be taken for
        // this one's.
        mResult = zv::ShaderCompileResult();
        return Adopt(mDevice->CreateShader(code, bytes, &mResult));
    }
    // Text goes without its ending zero; the length alone tells where it stops, as it does for
    // binary effects, which may contain zero bytes.
    zv::RefPtr<IShader> Compile(const std::string& text) { return Compile(text.data(), text.size()); }
    zv::RefPtr<IShader> Compile(const std::vector<uint8_t>& bytes) { return Compile(bytes.data(), bytes.size()); }

    // Parameters of every kind, with annotations, and a technique of two
    // passes: one drawing Color, one sampling Tex.
    static EffectBinary TestEffect()
    {
        EffectBinary effect;
        // Opaque blue, which the drawing tests expect as 0x0000FF while Color is unchanged.
        EffectBinary::Parameter color = EffectBinary::Vector("Color", {0, 0, 1, 1});
        color.semantic = "DIFFUSE";
        color.annotations = {EffectBinary::String("UIName", "Tint"), EffectBinary::Float("Scale", {2.5f})};
        // The numbers 1 to 16 in row order, so that each element of the matrix tells its own
        // position.
        std::vector<float> world;
        for (int i = 0; i < 16; ++i) {
            world.push_back(static_cast<float>(i + 1));
        }
        // This order gives the variable indices the tests use, from 0 for Color to 7 for Tex. A
        // trailing number is the array length: Offsets has 12 floats as 3 vectors, Weights 4
        // single floats.
        effect.parameters = {
            color,
            EffectBinary::Float("Weights", {1, 2, 3, 4}, 4),
            EffectBinary::Vector("Offsets", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 3),
            EffectBinary::Matrix("World", world),
            EffectBinary::Bool("Enabled", true),
            EffectBinary::Int("Count", 7),
            EffectBinary::Object("Diffuse", D3DXPT_TEXTURE),
            EffectBinary::Object("Tex", D3DXPT_SAMPLER2D),
        };
        EffectBinary::Technique technique;
        technique.name = "Main";
        technique.annotations = {EffectBinary::Int("Order", 3)};
        EffectBinary::Pass solid;
        solid.name = "Solid";
        solid.annotations = {EffectBinary::Bool("Opaque", true)};
        solid.states = {EffectBinary::PixelShader(dx9test::CompileShader(SolidPixelShader, "ps_2_0"))};
        EffectBinary::Pass textured;
        textured.name = "Textured";
        // Assembled code has no constant table, so one that names Tex at register 0 is inserted;
        // without it nothing would tie the sampler to the effect parameter.
        textured.states = {
            EffectBinary::PixelShader(SamplerTable("Tex", 0).InsertInto(dx9test::AssembleShader(TexturedPixelShader)))};
        // Pass 0 draws Color and pass 1 samples Tex; the tests fetch them by these indices.
        technique.passes = {solid, textured};
        effect.techniques = {technique};
        return effect;
    }

    zv::RefPtr<IShader> CompileTestEffect()
    {
        zv::RefPtr<IShader> shader = Compile(TestEffect().Build());
        // EXPECT reports the failure but still lets the null shader return, so each caller asserts
        // on it before using it.
        EXPECT_TRUE(shader) << mResult.Message.c_str();
        return shader;
    }

    // Clears red, applies the pass, draws the quad and gives the colour at
    // the middle and at a corner, as 0x00RRGGBB.
    std::pair<uint32_t, uint32_t> DrawWith(IShaderPass* pass)
    {
        IRenderer* renderer = mDevice->GetRenderer();
        // Culling and the depth test are both turned off, so that neither the winding of the strip
        // nor old depth values can hide the quad.
        zv::RenderState state;
        state.Culling = zv::CullingMode::None;
        renderer->SetRenderState(state);
        zv::DepthStencilState depth;
        depth.DepthTestEnabled = false;
        renderer->SetDepthStencilState(depth);
        renderer->Clear(zv::ClearFlags::Color, zv::ColorF(1, 0, 0, 1), 1.0f, 0);
        pass->Apply();
        // Two triangles, made from the four vertices of the strip.
        renderer->DrawPrimitive(mQuad.Get(), zv::PrimitiveType::TriangleStrip, 0, 2);
        // The scene is ended before the pixels are read and begun again afterwards, so that a test
        // can call this several times within one frame. The pass is not ended by this: it is still
        // the renderer's current one when the function returns.
        renderer->End();
        // The quad reaches from -0.5 to 0.5 on both axes, a quarter to three quarters of the
        // window. The middle therefore lies inside it, while (1, 1) lies outside and shows the
        // clear colour.
        const std::pair<uint32_t, uint32_t> pixels(BackBufferPixel(WindowSide / 2, WindowSide / 2),
                                                   BackBufferPixel(1, 1));
        renderer->Begin();
        return pixels;
    }

    void MakeQuad()
    {
        // Two elements and four vertices. DrawWith uses the quad without checking for it, so this
        // has to run first.
        mQuad = Adopt(mDevice->CreateVertexBuffer(QuadElements, 2, 4, QuadStrip, zv::DeviceResourceUsage::Static));
    }

    void TearDown() override
    {
        // The buffer was created by the device, so it is let go before the base class tears down.
        mQuad = nullptr;
        DX9DeviceTest::TearDown();
    }

    // Describes the latest Compile only; the next one replaces it.
    zv::ShaderCompileResult mResult;
    zv::RefPtr<zv::Driver::IVertexBuffer> mQuad;
};

// Looks a variable up and names it in the failure if it is missing. The null is still returned, as
// EXPECT doesn't end the test.
IShaderVariable* Find(IShader* shader, const char* name)
{
    IShaderVariable* variable = shader->GetVariableByName(name);
    EXPECT_NE(nullptr, variable) << name;
    return variable;
}

// Direct3D 9 draws a quad through an effect's pass: the pixel shader's
// constant follows the effect parameter, also when it changes within the
// pass, and the pass ends with drawing.
TEST_F(DX9ShaderTest, PassDrawsWithTheParametersValues)
{
    zv::RefPtr<IShader> shader = CompileTestEffect();
    ASSERT_TRUE(shader);
    EXPECT_EQ(zv::ShaderCompileResultLevel::Success, mResult.Level);
    MakeQuad();
    IShaderPass* solid = shader->GetTechnique(0)->GetPass(0);
    auto* renderer = mDevice->GetDX9Renderer();

    BeginFrame();
    // Blue in the middle is the initial value of Color, red in the corner the clear colour. The
    // vertices are white, so a quad drawn without the pixel shader would give 0xFFFFFF.
    EXPECT_EQ(std::make_pair(0x0000FFu, 0xFF0000u), DrawWith(solid));
    EXPECT_EQ(solid, renderer->GetCurrentShaderPass());
    // Set while the pass is still open, so the new value has to reach the device through the next
    // Apply of that same pass.
    Find(shader.Get(), "Color")->SetVector(zv::Vector4(0, 1, 0, 1));
    // Same pass again: the change is committed without a new Begin.
    EXPECT_EQ(std::make_pair(0x00FF00u, 0xFF0000u), DrawWith(solid));
    EndFrame();
    // Ending the frame is what ended the pass; after DrawWith alone it was still current.
    EXPECT_EQ(nullptr, renderer->GetCurrentShaderPass());

    // The effect kept the value across the end of the pass.
    BeginFrame();
    EXPECT_EQ(0x00FF00u, DrawWith(solid).first);
    EndFrame();
}

TEST_F(DX9ShaderTest, ApplyingAnotherEffectsPassEndsTheFirst)
{
    zv::RefPtr<IShader> first = CompileTestEffect();
    // Two separate effects from the same binary. Only the second gets another Color, yellow, so
    // the pixel tells whose constant was in place.
    zv::RefPtr<IShader> second = CompileTestEffect();
    ASSERT_TRUE(first && second);
    Find(second.Get(), "Color")->SetVector(zv::Vector4(1, 1, 0, 1));
    MakeQuad();
    auto* renderer = mDevice->GetDX9Renderer();
    IShaderPass* a = first->GetTechnique(0)->GetPass(0);
    IShaderPass* b = second->GetTechnique(0)->GetPass(0);

    BeginFrame();
    EXPECT_EQ(0x0000FFu, DrawWith(a).first);
    EXPECT_EQ(0xFFFF00u, DrawWith(b).first);
    EXPECT_EQ(b, renderer->GetCurrentShaderPass());
    // Had the first effect's pass been left open, it could not begin again.
    EXPECT_EQ(0x0000FFu, DrawWith(a).first);
    EXPECT_EQ(a, renderer->GetCurrentShaderPass());
    EndFrame();
}

// The end of a pass gives the device back what the effect's Begin saw, its
// colour constant among them; begun again, the pass sets its colour again
// although that is what it set last.
TEST_F(DX9ShaderTest, PassBegunAgainAfterAnotherSetsItsValuesAgain)
{
    zv::RefPtr<IShader> shader = CompileTestEffect();
    ASSERT_TRUE(shader);
    MakeQuad();
    IShaderPass* solid = shader->GetTechnique(0)->GetPass(0);
    IShaderPass* textured = shader->GetTechnique(0)->GetPass(1);
    IDirect3DDevice9* device = mDevice->GetIDirect3DDevice9();
    const float black[4] = {0, 0, 0, 1};

    BeginFrame();
    // Written straight to the device, past the effect. Register 0 is the one Color takes, being
    // the shader's only constant.
    device->SetPixelShaderConstantF(0, black, 1);
    // Black is what the Begin of every later pass sees, and what the end
    // of each gives back.
    EXPECT_EQ(0x0000FFu, DrawWith(solid).first);
    // Beginning the textured pass ends the solid one, which puts black back into the register. If
    // the solid pass then left out its blue as unchanged, the next quad would come out black
    // instead of 0x0000FF.
    DrawWith(textured);
    EXPECT_EQ(0x0000FFu, DrawWith(solid).first);
    DrawWith(textured);
    EXPECT_EQ(0x0000FFu, DrawWith(solid).first);
    EndFrame();
}

TEST_F(DX9ShaderTest, ParametersTakeTheirTypesShapesAndInitialValues)
{
    zv::RefPtr<IShader> shader = CompileTestEffect();
    ASSERT_TRUE(shader);
    // An elements value of 0 means no array. An array of scalars keeps the scalar's type and
    // differs only by its length, as Weights does, while an array of vectors has a type of its
    // own.
    struct Case
    {
        const char* name;
        ShaderVariableType type;
        int rows, columns, elements;
    };
    const Case cases[] = {
        {"Color", ShaderVariableType::Vector, 1, 4, 0},
        {"Weights", ShaderVariableType::Float, 1, 1, 4},
        {"Offsets", ShaderVariableType::VectorArray, 1, 4, 3},
        {"World", ShaderVariableType::Matrix, 4, 4, 0},
        {"Enabled", ShaderVariableType::Bool, 1, 1, 0},
        {"Count", ShaderVariableType::Int, 1, 1, 0},
        {"Diffuse", ShaderVariableType::DeviceTexture, 0, 0, 0},
        {"Tex", ShaderVariableType::DeviceTexture, 0, 0, 0},
    };
    // The table follows the parameter order of TestEffect. The counts have to agree first, since
    // one index runs through both below.
    ASSERT_EQ(static_cast<int>(std::size(cases)), shader->GetVariableCount());
    for (int i = 0; i < shader->GetVariableCount(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        IShaderVariable* v = shader->GetVariable(i);
        EXPECT_STREQ(c.name, v->GetName().c_str());
        EXPECT_EQ(c.type, v->GetType());
        // Rows and columns are not checked for textures; the zeros in the table only fill the
        // places.
        if (c.type != ShaderVariableType::DeviceTexture) {
            EXPECT_EQ(c.rows, v->GetRows());
            EXPECT_EQ(c.columns, v->GetColumns());
        }
        EXPECT_EQ(c.elements, v->GetArrayElements());
    }
    IShaderVariable* color = shader->GetVariable(0);
    EXPECT_STREQ("DIFFUSE", color->GetSemanticName().c_str());
    // A parameter without a semantic gives an empty string, not null.
    EXPECT_STREQ("", shader->GetVariable(1)->GetSemanticName().c_str());
    EXPECT_EQ(Floats(zv::Vector4(0, 0, 1, 1)), Floats(color->GetValue().GetVector()));
    // The value of a scalar array reads as its first element, 1 out of {1, 2, 3, 4}.
    EXPECT_FLOAT_EQ(1.0f, shader->GetVariable(1)->GetValue().GetFloat());
    const zv::ShaderValue& offsets = shader->GetVariable(2)->GetValue();
    ASSERT_EQ(3, offsets.GetArrayLength());
    // The third vector takes floats 9 to 12 of the twelve.
    EXPECT_EQ(Floats(zv::Vector4(9, 10, 11, 12)), Floats(offsets.GetVectorArray()[2]));
    // The second number of the first row; a transposed matrix would give 5 here.
    EXPECT_FLOAT_EQ(2.0f, shader->GetVariable(3)->GetValue().GetMatrix().m12);
    EXPECT_FLOAT_EQ(16.0f, shader->GetVariable(3)->GetValue().GetMatrix().m44);
    EXPECT_TRUE(shader->GetVariable(4)->GetValue().GetBool());
    EXPECT_EQ(7, shader->GetVariable(5)->GetValue().GetInt());
    // Texture variables read nothing until a texture is set.
    EXPECT_EQ(nullptr, shader->GetVariable(6)->GetValue().GetDeviceTexture());
    // The variable is of type DeviceTexture, yet the value kept for it has no type before anything
    // is set.
    EXPECT_EQ(ShaderVariableType::Unknown, shader->GetVariable(7)->GetValue().GetType());
}

TEST_F(DX9ShaderTest, AnnotationsAreReadOnlyAndTechniquesListTheirPasses)
{
    zv::RefPtr<IShader> shader = CompileTestEffect();
    ASSERT_TRUE(shader);
    IShaderVariable* color = Find(shader.Get(), "Color");
    ASSERT_EQ(2, color->GetAnnotationCount());
    IShaderVariable* name = color->GetAnnotation(0);
    EXPECT_STREQ("UIName", name->GetName().c_str());
    EXPECT_EQ(ShaderVariableType::String, name->GetType());
    EXPECT_STREQ("Tint", name->GetValue().GetString());
    EXPECT_FLOAT_EQ(2.5f, color->GetAnnotation(1)->GetValue().GetFloat());
    // An annotation has no annotations of its own. An index at the count gives null instead of
    // throwing, here and for passes below.
    EXPECT_EQ(0, name->GetAnnotationCount());
    EXPECT_EQ(nullptr, name->GetAnnotation(0));
    EXPECT_EQ(nullptr, color->GetAnnotation(2));

    ASSERT_EQ(1, shader->GetTechniqueCount());
    IShaderTechnique* technique = shader->GetTechnique(0);
    EXPECT_STREQ("Main", technique->GetName());
    ASSERT_EQ(1, technique->GetAnnotationCount());
    EXPECT_EQ(3, technique->GetAnnotation(0)->GetValue().GetInt());
    ASSERT_EQ(2, technique->GetPassCount());
    EXPECT_STREQ("Solid", technique->GetPass(0)->GetName());
    EXPECT_STREQ("Textured", technique->GetPass(1)->GetName());
    EXPECT_EQ(nullptr, technique->GetPass(2));
    ASSERT_EQ(1, technique->GetPass(0)->GetAnnotationCount());
    IShaderVariable* opaque = technique->GetPass(0)->GetAnnotation(0);
    EXPECT_TRUE(opaque->GetValue().GetBool());

    // Every setter of every kind of annotation refuses, and the value stays.
    const zv::Vector4 vector(1, 2, 3, 4);
    const zv::Matrix matrix;
    // A string, a float, an int and a bool, taken from a parameter, a technique and a pass. A
    // setter of the matching type has to refuse as well, such as SetInt on the int annotation.
    for (IShaderVariable* annotation : {name, color->GetAnnotation(1), technique->GetAnnotation(0), opaque}) {
        EXPECT_THROW(annotation->SetBool(false), zv::InvalidOperationException);
        EXPECT_THROW(annotation->SetInt(1), zv::InvalidOperationException);
        EXPECT_THROW(annotation->SetFloat(1), zv::InvalidOperationException);
        EXPECT_THROW(annotation->SetVector(vector), zv::InvalidOperationException);
        EXPECT_THROW(annotation->SetVectorArray(&vector, 1), zv::InvalidOperationException);
        EXPECT_THROW(annotation->SetMatrix(matrix), zv::InvalidOperationException);
        EXPECT_THROW(annotation->SetMatrixArray(&matrix, 1), zv::InvalidOperationException);
        EXPECT_THROW(annotation->SetTexture(nullptr), zv::InvalidOperationException);
    }
    // SetBool(false) in the loop is the call that would have changed this value.
    EXPECT_TRUE(opaque->GetValue().GetBool());
}

TEST_F(DX9ShaderTest, SettersReachTheEffectAndRefuseBadArguments)
{
    zv::RefPtr<IShader> shader = CompileTestEffect();
    ASSERT_TRUE(shader);
    // The D3DX effect behind the shader, so that the numbers are read from where they were written
    // and not from the engine's kept values.
    ID3DXEffect* effect = static_cast<zv::Driver::DX9Shader*>(shader.Get())->GetEffect();
    IShaderVariable* offsets = Find(shader.Get(), "Offsets");
    const zv::Vector4 two[] = {zv::Vector4(-1, -2, -3, -4), zv::Vector4(-5, -6, -7, -8)};
    // Two vectors for an array of three: the first two are replaced and the third keeps 9, 10, 11,
    // 12.
    offsets->SetVectorArray(two, 2);
    D3DXVECTOR4 read[3];
    ASSERT_EQ(D3D_OK, effect->GetVectorArray(effect->GetParameterByName(nullptr, "Offsets"), read, 3));
    EXPECT_EQ(-5.0f, read[1].x);
    EXPECT_EQ(9.0f, read[2].x);
    // The kept value still holds three vectors, the last from the effect.
    EXPECT_EQ(3, offsets->GetValue().GetArrayLength());
    // A negative count is refused as an argument, not treated as an empty array.
    EXPECT_THROW(offsets->SetVectorArray(two, -1), zv::ArgumentException);

    IShaderVariable* world = Find(shader.Get(), "World");
    zv::Matrix matrix;
    // A single element off the diagonal shows how the matrix is laid out: transposed, the 5 would
    // arrive in _14 instead of _41.
    matrix.m41 = 5.0f;
    world->SetMatrix(matrix);
    D3DXMATRIX readMatrix;
    effect->GetMatrix(effect->GetParameterByName(nullptr, "World"), &readMatrix);
    EXPECT_EQ(5.0f, readMatrix._41);
    EXPECT_THROW(world->SetMatrixArray(&matrix, -2), zv::ArgumentException);

    Find(shader.Get(), "Count")->SetInt(-3);
    INT count = 0;
    effect->GetInt(effect->GetParameterByName(nullptr, "Count"), &count);
    EXPECT_EQ(-3, count);

    // A scalar array takes the value into its first element.
    Find(shader.Get(), "Weights")->SetFloat(0.5f);
    FLOAT weights[2] = {};
    effect->GetFloatArray(effect->GetParameterByName(nullptr, "Weights"), weights, 2);
    EXPECT_EQ(0.5f, weights[0]);
    EXPECT_EQ(2.0f, weights[1]);

    // A value the effect refuses is not kept.
    EXPECT_THROW(Find(shader.Get(), "Diffuse")->SetMatrix(matrix), zv::COMException);
    EXPECT_EQ(ShaderVariableType::Unknown, Find(shader.Get(), "Diffuse")->GetValue().GetType());

    zv::RefPtr<ITexture> depth = Adopt(mDevice->CreateDepthBuffer(4, 4, zv::TextureFormat::D24S8));
    // A depth buffer is an ITexture too, but it is turned down as an argument, with another
    // exception than the effect's own refusals.
    EXPECT_THROW(Find(shader.Get(), "Diffuse")->SetTexture(depth.Get()), zv::ArgumentException);
    zv::RefPtr<ITexture> texture = Adopt(mDevice->CreateTexture(zv::Size(4, 4), 1, zv::TextureFormat::B8G8R8A8, nullptr));
    Find(shader.Get(), "Diffuse")->SetTexture(texture.Get());
    IDirect3DBaseTexture9* bound = nullptr;
    effect->GetTexture(effect->GetParameterByName(nullptr, "Diffuse"), &bound);
    // Compares the Direct3D pointers, since the effect knows nothing of the engine's texture
    // object. The cast gives both sides the same interface type.
    EXPECT_EQ(static_cast<IDirect3DBaseTexture9*>(
                  static_cast<zv::Driver::DX9TextureBase*>(texture.Get())->GetIDirect3DTexture9()),
              bound);
    if (bound != nullptr) {
        // GetTexture added a reference for the caller, which has to be given back or the texture
        // would outlive the test.
        bound->Release();
    }
    // Null is a valid argument here and empties the variable.
    Find(shader.Get(), "Diffuse")->SetTexture(nullptr);
    EXPECT_EQ(nullptr, Find(shader.Get(), "Diffuse")->GetValue().GetDeviceTexture());
    // Samplers take their texture from a texture parameter in the effect.
    EXPECT_THROW(Find(shader.Get(), "Tex")->SetTexture(texture.Get()), zv::COMException);
    EXPECT_EQ(nullptr, Find(shader.Get(), "Tex")->GetValue().GetDeviceTexture());
}

// The pass sampling Tex sets the sampler state of the engine texture bound
// to its stage, found among the texture variables; a texture that no
// variable holds keeps the device's states.
TEST_F(DX9ShaderTest, SamplerStatesFollowTheTextureVariables)
{
    zv::RefPtr<IShader> shader = CompileTestEffect();
    ASSERT_TRUE(shader);
    auto* dx9Shader = static_cast<zv::Driver::DX9Shader*>(shader.Get());
    auto* textured = static_cast<zv::Driver::DX9ShaderPass*>(shader->GetTechnique(0)->GetPass(1));
    auto* solid = static_cast<zv::Driver::DX9ShaderPass*>(shader->GetTechnique(0)->GetPass(0));
    ASSERT_EQ(1, textured->GetSamplerStages().GetCount());
    // The stage is taken from the pass instead of being assumed, and used for each device call
    // below. The solid pass samples nothing, so its list is empty.
    const DWORD stage = static_cast<DWORD>(textured->GetSamplerStages()[0]);
    EXPECT_EQ(0, solid->GetSamplerStages().GetCount());

    // Two textures of the same size and format. They differ in that only this one gets a sampler
    // state and is put into a variable.
    zv::RefPtr<ITexture> held = Adopt(mDevice->CreateTexture(zv::Size(4, 4), 1, zv::TextureFormat::B8G8R8A8, nullptr));
    zv::RefPtr<ITexture> other = Adopt(mDevice->CreateTexture(zv::Size(4, 4), 1, zv::TextureFormat::B8G8R8A8, nullptr));
    zv::SamplerState sampler;
    sampler.FilterMode = zv::TextureFilterMode::Linear;
    sampler.WrapMode = zv::TextureWrapMode::Clamp;
    held->SetSamplerState(sampler);
    auto d3dTexture = [](ITexture* t) { return static_cast<zv::Driver::DX9TextureBase*>(t)->GetIDirect3DTexture9(); };
    // Giving the texture a sampler state is not enough: the lookup goes through the variables, and
    // none holds it yet.
    EXPECT_EQ(nullptr, dx9Shader->FindTextureSamplerState(d3dTexture(held.Get())));
    Find(shader.Get(), "Diffuse")->SetTexture(held.Get());
    EXPECT_EQ(sampler, *dx9Shader->FindTextureSamplerState(d3dTexture(held.Get())));
    EXPECT_EQ(nullptr, dx9Shader->FindTextureSamplerState(d3dTexture(other.Get())));

    IDirect3DDevice9* device = mDevice->GetIDirect3DDevice9();
    // Reads one state of the stage back from the device itself.
    auto samplerState = [&](D3DSAMPLERSTATETYPE type) {
        DWORD value = 0;
        device->GetSamplerState(stage, type, &value);
        return value;
    };
    BeginFrame();
    // Point and wrap are the opposite of the linear and clamp in the sampler, so it shows whether
    // Apply changed the stage or left it alone.
    for (D3DSAMPLERSTATETYPE type : {D3DSAMP_MAGFILTER, D3DSAMP_MINFILTER, D3DSAMP_MIPFILTER}) {
        device->SetSamplerState(stage, type, D3DTEXF_POINT);
    }
    device->SetSamplerState(stage, D3DSAMP_ADDRESSU, D3DTADDRESS_WRAP);
    device->SetTexture(stage, d3dTexture(other.Get()));
    textured->Apply();
    EXPECT_EQ(static_cast<DWORD>(D3DTEXF_POINT), samplerState(D3DSAMP_MAGFILTER));
    EXPECT_EQ(static_cast<DWORD>(D3DTADDRESS_WRAP), samplerState(D3DSAMP_ADDRESSU));

    device->SetTexture(stage, d3dTexture(held.Get()));
    // The pass is already open here, so the states have to be looked up at each Apply and not only
    // when the pass begins.
    textured->Apply();
    // One filter mode sets all three filters, and one wrap mode all three address directions.
    EXPECT_EQ(static_cast<DWORD>(D3DTEXF_LINEAR), samplerState(D3DSAMP_MAGFILTER));
    EXPECT_EQ(static_cast<DWORD>(D3DTEXF_LINEAR), samplerState(D3DSAMP_MINFILTER));
    EXPECT_EQ(static_cast<DWORD>(D3DTEXF_LINEAR), samplerState(D3DSAMP_MIPFILTER));
    EXPECT_EQ(static_cast<DWORD>(D3DTADDRESS_CLAMP), samplerState(D3DSAMP_ADDRESSU));
    EXPECT_EQ(static_cast<DWORD>(D3DTADDRESS_CLAMP), samplerState(D3DSAMP_ADDRESSV));
    EXPECT_EQ(static_cast<DWORD>(D3DTADDRESS_CLAMP), samplerState(D3DSAMP_ADDRESSW));
    EndFrame();
    // The device holds a reference to a bound texture, which would keep it alive after the test.
    device->SetTexture(stage, nullptr);
}

// What the front end's first commit does: every variable's kept value
// through the setter of the value's type.
TEST_F(DX9ShaderTest, EveryInitialValueGoesBackThroughItsSetter)
{
    zv::RefPtr<IShader> shader = CompileTestEffect();
    ASSERT_TRUE(shader);
    for (int i = 0; i < shader->GetVariableCount(); ++i) {
        IShaderVariable* v = shader->GetVariable(i);
        SCOPED_TRACE(v->GetName().c_str());
        // A copy, taken before the setter replaces what the variable keeps.
        const zv::ShaderValue value = v->GetValue();
        // Goes by the type of the value and not of the variable, as the two differ for textures
        // without a value.
        switch (value.GetType()) {
        case ShaderVariableType::Bool:
            EXPECT_NO_THROW(v->SetBool(value.GetBool()));
            break;
        case ShaderVariableType::Int:
            EXPECT_NO_THROW(v->SetInt(value.GetInt()));
            break;
        case ShaderVariableType::Float:
            // Weights comes through here too: its value is the single float 1, which goes back
            // into the first element and leaves the other three as they are.
            EXPECT_NO_THROW(v->SetFloat(value.GetFloat()));
            break;
        case ShaderVariableType::Vector:
            EXPECT_NO_THROW(v->SetVector(value.GetVector()));
            break;
        case ShaderVariableType::VectorArray:
            EXPECT_NO_THROW(v->SetVectorArray(value.GetVectorArray(), value.GetArrayLength()));
            break;
        case ShaderVariableType::Matrix:
            EXPECT_NO_THROW(v->SetMatrix(value.GetMatrix()));
            break;
        default:
            // Diffuse and Tex end up here, since nothing has been set for them and there is
            // nothing to send back.
            EXPECT_EQ(ShaderVariableType::Unknown, value.GetType());
            break;
        }
    }
}

TEST_F(DX9ShaderTest, ByteOrderMarkIsSkipped)
{
    // The UTF-8 mark stands before a binary effect here, where it would hide the header by which
    // D3DX recognizes the format. Skipping it therefore can't be limited to text.
    std::vector<uint8_t> bytes = {0xEF, 0xBB, 0xBF};
    const std::vector<uint8_t> effect = TestEffect().Build();
    bytes.insert(bytes.end(), effect.begin(), effect.end());
    zv::RefPtr<IShader> shader = Compile(bytes);
    ASSERT_TRUE(shader) << mResult.Message.c_str();
    EXPECT_EQ(8, shader->GetVariableCount());
    EXPECT_EQ(1, shader->GetTechniqueCount());
}

TEST_F(DX9ShaderTest, CompileErrorGivesTheCompilersTextAndNoShader)
{
    // Counted beforehand, so that an object left registered by the failed compile shows.
    const int objects = mDevice->GetDeviceObjectCount();
    // The initial value is missing, which no HLSL compiler accepts.
    const std::string text = "float4 Color = ;\n";
    mResult.Message = "stale";
    // Called directly, since Compile would reset the result first and the stale message would be
    // gone before the device could replace it.
    IShader* shader = mDevice->CreateShader(text.data(), text.size(), &mResult);
    EXPECT_EQ(nullptr, shader);
    EXPECT_EQ(zv::ShaderCompileResultLevel::Error, mResult.Level);
    EXPECT_FALSE(mResult.Message.IsEmpty());
    EXPECT_STRNE("stale", mResult.Message.c_str());
    EXPECT_EQ(objects, mDevice->GetDeviceObjectCount());
    // No code at all is reported like a compile error: a null shader with the level Error, and no
    // exception.
    EXPECT_FALSE(Compile(nullptr, 0));
    EXPECT_EQ(zv::ShaderCompileResultLevel::Error, mResult.Level);
}

// An effect released while its pass is the renderer's current one ends
// the pass first, so that leaving the render state touches no freed effect.
TEST_F(DX9ShaderTest, ReleasingTheShaderEndsItsCurrentPass)
{
    zv::RefPtr<IShader> shader = CompileTestEffect();
    ASSERT_TRUE(shader);
    MakeQuad();
    BeginFrame();
    DrawWith(shader->GetTechnique(0)->GetPass(0));
    ASSERT_NE(nullptr, mDevice->GetDX9Renderer()->GetCurrentShaderPass());
    // The last reference goes while the pass is open. Once GCDeviceResource has run, the renderer
    // must no longer point to it, although the frame has not ended.
    shader = nullptr;
    mDevice->GCDeviceResource();
    EXPECT_EQ(nullptr, mDevice->GetDX9Renderer()->GetCurrentShaderPass());
    EndFrame();
}

// The effect lives through a lost device and a reset, keeping its values.
TEST_F(DX9ShaderTest, EffectSurvivesAResetWithItsValues)
{
    zv::RefPtr<IShader> shader = CompileTestEffect();
    ASSERT_TRUE(shader);
    MakeQuad();
    Find(shader.Get(), "Color")->SetVector(zv::Vector4(0, 1, 1, 1));
    zv::Driver::ISwapChain* swapChain = mDevice->GetDefaultSwapChain();
    // The back buffer gets the size WindowSide, on which the pixel positions in DrawWith rely.
    swapChain->Resize(zv::Size(WindowSide, WindowSide));
    swapChain->Present(nullptr);
    // The order matters: Direct3D 9 refuses a Reset while state blocks or default-pool resources
    // remain, so they are given up before it and taken up again only after it has succeeded.
    mDevice->OnLostDevice();
    mDevice->ResetDevice();
    mDevice->OnResetDevice();
    ASSERT_EQ(zv::Driver::DeviceState::Enabled, mDevice->GetDeviceState());

    BeginFrame();
    // Cyan is the value set before the reset; an effect that had fallen back to its initial value
    // would draw 0x0000FF.
    EXPECT_EQ(std::make_pair(0x00FFFFu, 0xFF0000u), DrawWith(shader->GetTechnique(0)->GetPass(0)));
    EndFrame();
    EXPECT_EQ(Floats(zv::Vector4(0, 1, 1, 1)), Floats(Find(shader.Get(), "Color")->GetValue().GetVector()));
}

// Effect texts. Wine's D3DX refuses effect syntax; where it does, the case
// is skipped with the compiler's own message.
struct TextCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters and digits.
    const char* label;
    std::string text;
};

std::string Bom(const std::string& text)
{
    return "\xEF\xBB\xBF" + text;
}

// The shader is compiled by a statement inside the pass, so this needs the effect compiler, unlike
// SolidPixelShader, which is a plain function.
const char* const TechniqueEffect =
    "float4 Color = float4(0, 0, 1, 1);\n"
    "float4 PS() : COLOR0 { return Color; }\n"
    "technique Main { pass P0 { PixelShader = compile ps_2_0 PS(); } }\n";

// Parameters without a technique. The bool exists only if ZV_HLSL_DX9 is defined during the
// compile, so finding it proves that the macro was passed.
const char* const ParameterEffect =
    "float4 Offsets[3];\n"
    "float4x4 World : WORLD;\n"
    "float Weights[4] = {1, 2, 3, 4};\n"
    "sampler2D Sampler;\n"
    "texture Diffuse < string UIName = \"Diffuse map\"; >;\n"
    "#ifdef ZV_HLSL_DX9\n"
    "bool Direct3D9 = true;\n"
    "#endif\n";

// Takes everything from the effect fixture and adds one text per test.
class DX9EffectTextTest : public DX9ShaderTest, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(DX9EffectTextTest, Compiles)
{
    zv::RefPtr<IShader> shader = Compile(GetParam().text);
    // A refusal is not skipped blindly: it first has to come as a proper error with a message, or
    // the test fails here.
    if (!shader) {
        ASSERT_EQ(zv::ShaderCompileResultLevel::Error, mResult.Level);
        ASSERT_FALSE(mResult.Message.IsEmpty());
        GTEST_SKIP() << "D3DX refuses the effect: " << mResult.Message.c_str();
    }
    // Only Error is ruled out, so a result that is not a plain Success may still pass.
    EXPECT_NE(zv::ShaderCompileResultLevel::Error, mResult.Level);
}

// Each text tries one feature: a compiled shader, the same after a byte order mark, an assembler
// block, render states without a shader, and parameters alone. The lambda names the tests by their
// labels.
INSTANTIATE_TEST_SUITE_P(Texts, DX9EffectTextTest,
                         ::testing::Values(TextCase{"Technique", TechniqueEffect},
                                           TextCase{"TechniqueAfterBom", Bom(TechniqueEffect)},
                                           TextCase{"AsmPass",
                                                    "technique Main { pass P0 { PixelShader = asm { ps_2_0\n"
                                                    "mov oC0, c0 }; } }\n"},
                                           TextCase{"StatesOnly", "technique Main { pass P0 { ZEnable = false; } }\n"},
                                           TextCase{"ParametersOnly", ParameterEffect}),
                         [](const ::testing::TestParamInfo<TextCase>& info) { return info.param.label; });

TEST_F(DX9ShaderTest, ParameterOnlyTextTakesTypesAndMacro)
{
    zv::RefPtr<IShader> shader = Compile(ParameterEffect);
    // No check of the error here, since the ParametersOnly case above already makes it for the
    // same text.
    if (!shader) {
        GTEST_SKIP() << "D3DX refuses the effect: " << mResult.Message.c_str();
    }
    EXPECT_EQ(ShaderVariableType::VectorArray, Find(shader.Get(), "Offsets")->GetType());
    EXPECT_EQ(3, Find(shader.Get(), "Offsets")->GetArrayElements());
    EXPECT_EQ(ShaderVariableType::Matrix, Find(shader.Get(), "World")->GetType());
    EXPECT_EQ(4, Find(shader.Get(), "World")->GetRows());
    EXPECT_EQ(4, Find(shader.Get(), "World")->GetColumns());
    EXPECT_STREQ("WORLD", Find(shader.Get(), "World")->GetSemanticName().c_str());
    EXPECT_EQ(ShaderVariableType::Float, Find(shader.Get(), "Weights")->GetType());
    EXPECT_EQ(4, Find(shader.Get(), "Weights")->GetArrayElements());
    EXPECT_FLOAT_EQ(1.0f, Find(shader.Get(), "Weights")->GetValue().GetFloat());
    // A sampler and a texture come out as the same variable type.
    EXPECT_EQ(ShaderVariableType::DeviceTexture, Find(shader.Get(), "Sampler")->GetType());
    EXPECT_EQ(ShaderVariableType::DeviceTexture, Find(shader.Get(), "Diffuse")->GetType());
    ASSERT_EQ(1, Find(shader.Get(), "Diffuse")->GetAnnotationCount());
    EXPECT_STREQ("Diffuse map", Find(shader.Get(), "Diffuse")->GetAnnotation(0)->GetValue().GetString());
    EXPECT_TRUE(Find(shader.Get(), "Direct3D9")->GetValue().GetBool());
    // An effect without techniques is valid and has a count of 0.
    EXPECT_EQ(0, shader->GetTechniqueCount());
}

// Includes resolve through the engine's file manager.
class DX9IncludeTest : public DX9ShaderTest
{
protected:
    void SetUp() override
    {
        // The inherited file manager and the folder are made before the base class's SetUp, so
        // that they exist when it runs.
        mFileManager = zv::NewObject<zv::FileManager>(zv::FileManager::ConfigData());
        // The process id keeps test runs that happen at the same time out of each other's folder.
        mFolder = std::filesystem::temp_directory_path() / ("zv-dx9-include-" + std::to_string(GetCurrentProcessId()));
        std::filesystem::create_directories(mFolder);
        // Binary mode keeps the line end a single byte, as the comparison with the read text
        // needs. The temporary stream closes at the end of the statement, so the file is complete
        // from here on.
        std::ofstream(mFolder / "common.fxh", std::ios::binary) << "float4 Included;\n";
        DX9ShaderTest::SetUp();
    }

    void TearDown() override
    {
        // The folder goes after the device. The error_code form doesn't throw, so a file that
        // can't be removed doesn't fail the test.
        DX9ShaderTest::TearDown();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    // Gives forward slashes, so that the path can be put into an #include line without
    // backslashes.
    std::string PathOf(const char* name) const { return (mFolder / name).generic_string(); }

    std::filesystem::path mFolder;
};

TEST_F(DX9IncludeTest, HandlerReadsThroughTheFileManagerAndKeepsItsFailure)
{
    // The handler is called here as D3DX would call it, with no compile involved, so this test
    // doesn't depend on what the effect compiler accepts.
    zv::Driver::D3DXInclude include(mFileManager.Get());
    LPCVOID data = nullptr;
    UINT bytes = 0;
    ASSERT_EQ(S_OK, include.Open(D3DXINC_LOCAL, PathOf("common.fxh").c_str(), nullptr, &data, &bytes));
    // The length comes from bytes; an include handler doesn't promise an ending zero.
    EXPECT_EQ(std::string("float4 Included;\n"), std::string(static_cast<const char*>(data), bytes));
    EXPECT_EQ(S_OK, include.Close(data));
    // Null is accepted as well, and closing leaves no exception behind.
    EXPECT_EQ(S_OK, include.Close(nullptr));
    EXPECT_FALSE(include.GetStoredException());

    // D3DX expects a result code from its include callbacks, so the failure is returned as an
    // HRESULT and the exception itself is stored for whoever started the compile.
    EXPECT_TRUE(FAILED(include.Open(D3DXINC_LOCAL, PathOf("missing.fxh").c_str(), nullptr, &data, &bytes)));
    // The pointer still held the first file's address before this call, so a failed Open has to
    // clear it.
    EXPECT_EQ(nullptr, data);
    ASSERT_TRUE(include.GetStoredException());
    EXPECT_THROW(std::rethrow_exception(include.GetStoredException()), zv::FileNotFoundException);

    // Without a file manager Open fails too, but the stored exception is of another type, so the
    // two causes can be told apart.
    zv::Driver::D3DXInclude withoutFiles(nullptr);
    EXPECT_TRUE(FAILED(withoutFiles.Open(D3DXINC_LOCAL, "common.fxh", nullptr, &data, &bytes)));
    EXPECT_THROW(std::rethrow_exception(withoutFiles.GetStoredException()), zv::InvalidOperationException);
}

TEST_F(DX9IncludeTest, MissingIncludeFailsTheCompileWithTheReason)
{
    const std::string text = "#include \"" + PathOf("missing.fxh") + "\"\nfloat4 Color;\n";
    zv::RefPtr<IShader> shader = Compile(text);
    EXPECT_FALSE(shader);
    EXPECT_EQ(zv::ShaderCompileResultLevel::Error, mResult.Level);
    // The file manager's own failure follows the compiler's text.
    std::string reason;
    // Causes the same failure directly to learn its text, so that the test follows the file
    // manager's wording instead of repeating it.
    try {
        mFileManager->CreateFileStream(PathOf("missing.fxh").c_str());
    } catch (const zv::FileNotFoundException& e) {
        reason = e.GetMessage();
    }
    // An empty reason would be found at the start of any message and make the search below
    // meaningless.
    ASSERT_FALSE(reason.empty());
    const std::string message = mResult.Message.c_str();
    const size_t at = message.find(reason);
    ASSERT_NE(std::string::npos, at) << message;
    // A position above 0 means that other text stands in front of the reason.
    EXPECT_GT(at, 0u) << message;
}

TEST_F(DX9IncludeTest, IncludedParametersJoinTheEffect)
{
    const std::string text = "#include \"" + PathOf("common.fxh") + "\"\nfloat4 Color;\n";
    zv::RefPtr<IShader> shader = Compile(text);
    if (!shader) {
        GTEST_SKIP() << "D3DX refuses the effect: " << mResult.Message.c_str();
    }
    // One name comes from common.fxh and the other from the text around the include, so both
    // together show that the file was joined to the effect and replaced nothing.
    EXPECT_NE(nullptr, shader->GetVariableByName("Included"));
    EXPECT_NE(nullptr, shader->GetVariableByName("Color"));
}

}  // namespace
