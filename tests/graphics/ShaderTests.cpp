/*
 * Follows shader values from the front end to the driver: a setter keeps the value, and applying a
 * pass sends what changed and then the pass itself. The recording device knows an effect by its
 * source text, so a description registered under that text stands in for a real compiler. The
 * fixture's tests run with and without a rendering thread, and RunRecorded brings both modes to
 * the point where the device has seen the calls. Further tests cover files, failed compiles,
 * device changes and state flushing, and two work directly on value classes.
 */
#include "../core/IOTestSupport.h"
#include "Base/Exception.h"
#include "FrontEndFixture.h"
#include "Graphics/ContextState.h"
#include "Graphics/CompilationException.h"
#include "Graphics/Device/Null/NullGraphicsDevice.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/Shader.h"
#include "Graphics/ShaderValue.h"
#include "Math/Vector4.h"
#include "Recording/RecordingShaderVariable.h"

#include <fstream>

namespace {

using zv::RefPtr;
using zv::Shader;
using zv::ShaderVariableType;
using zv::Vector4;
using zvtest::EffectDescription;

const char EffectText[] = "effect basic";

zv::Driver::ShaderVariableTypeDesc Type(ShaderVariableType type, int elements = 0)
{
    zv::Driver::ShaderVariableTypeDesc desc;
    desc.Type = type;
    desc.Rows = 1;
    // A Float is 1 by 1 and the vector types used here are 1 by 4. With elements left at 0 the
    // variable is no array; offsets asks for 4.
    desc.Columns = type == ShaderVariableType::Float ? 1 : 4;
    desc.Elements = elements;
    return desc;
}

// Without the second pass the variables stay the same but technique Main has only P0, which no
// longer fits a shader created with both.
EffectDescription BasicEffect(bool withSecondPass = true)
{
    EffectDescription effect;
    // An entry holds name, semantic, type and annotations. The semantic of pixelSize makes it
    // follow the size of render target 0 with no setter call.
    effect.variables = {
        {"scale", "", Type(ShaderVariableType::Float), {}},
        {"offsets", "", Type(ShaderVariableType::VectorArray, 4), {}},
        {"pixelSize", "viewportpixelsize", Type(ShaderVariableType::Vector), {}},
        {"tint", "COLOR", Type(ShaderVariableType::Vector), {{"UIName", "Tint"}}},
    };
    effect.techniques = {{"Main", withSecondPass ? std::vector<std::string>{"P0", "P1"}
                                                 : std::vector<std::string>{"P0"}}};
    return effect;
}

class ShaderTest : public zvtest::FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        // Registered before Create, because the device looks the text up when the shader is
        // compiled.
        Device()->AddEffect(EffectText, BasicEffect());
        // sizeof also counts the terminator: the array has 13 bytes and the text 12.
        mShader = Shader::Create(EffectText, static_cast<int>(sizeof(EffectText) - 1));
        mPass = mShader->GetTechniques()[0]->GetPasses()[0].Get();
        // The first Apply sends what construction flagged.
        Apply();
    }
    void TearDown() override
    {
        // Released before the base fixture takes down its part. mPass points into the shader and
        // must not be used from here on.
        mShader = nullptr;
        FrontEndTest::TearDown();
    }

    // Runs what was recorded as well, so that in both modes the device has received the calls when
    // this returns.
    void Apply()
    {
        mPass->Apply();
        RunRecorded();
    }

    // The arguments of the recorded calls of one name, in the order they were made; empty if there
    // were none.
    std::vector<std::string> Sent(const std::string& call)
    {
        std::vector<std::string> arguments;
        for (const zvtest::DriverCall& c : Device()->GetCalls(call)) {
            arguments.push_back(c.arguments);
        }
        return arguments;
    }

    RefPtr<Shader> mShader;
    zv::ShaderPass* mPass = nullptr;
};

TEST_P(ShaderTest, OnlyChangedScalarsReachTheDevice)
{
    zv::ShaderVariable* scale = mShader->FindVariable("SCALE", zv::CaseSensitivity::CaseInsensitive);
    ASSERT_NE(scale, nullptr);
    // Without the second argument the lookup is case-sensitive, so the same spelling finds
    // nothing.
    EXPECT_EQ(mShader->FindVariable("SCALE"), nullptr);
    scale->SetFloat(2.0f);
    Device()->ClearCalls();
    Apply();
    EXPECT_EQ(Sent("ShaderVariable.SetFloat"), std::vector<std::string>{"scale, 2"});
    EXPECT_EQ(Sent("ShaderPass.Apply"), std::vector<std::string>{"P0"});
    Device()->ClearCalls();
    // Storing the value it already has does not flag the variable, so the next Apply sends only
    // the pass.
    scale->SetFloat(2.0f);
    Apply();
    EXPECT_TRUE(Sent("ShaderVariable.SetFloat").empty());
    EXPECT_EQ(Sent("ShaderPass.Apply").size(), 1u);
}

TEST_P(ShaderTest, VectorArraysAlwaysCount)
{
    zv::ShaderVariable* offsets = mShader->FindVariable("offsets");
    const Vector4 four[] = {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}};
    const Vector4 two[] = {{7, 0, 0, 0}, {8, 0, 0, 0}};
    offsets->SetVectorArray(four, 4);
    Apply();
    Device()->ClearCalls();
    // The same four vectors again: unlike a scalar, an array is not compared with its old content
    // and is sent anew. The recorded text gives the name, the length and the X of each vector.
    offsets->SetVectorArray(four, 4);
    Apply();
    offsets->SetVectorArray(two, 2);
    Apply();
    // The shorter array keeps the longer storage: the last two are the
    // earlier ones.
    EXPECT_EQ(Sent("ShaderVariable.SetVectorArray"), (std::vector<std::string>{"offsets, 4, 1, 2, 3, 4",
                                                                                "offsets, 4, 7, 8, 3, 4"}));
}

TEST_P(ShaderTest, TwoChangesThenApplyRecordTwoValuesThenThePass)
{
    mShader->FindVariable("scale")->SetFloat(5.0f);
    mShader->FindVariable("tint")->SetVector(Vector4(1, 2, 3, 4));
    // Setters record nothing by themselves. With a thread, Apply adds one command for each of the
    // two values and one for the pass, hence 3; without one, Apply calls the device directly.
    if (Threaded()) {
        EXPECT_EQ(mManager->GetPrimaryRenderingCommandList()->GetCommandCount(), 0);
        mPass->Apply();
        EXPECT_EQ(mManager->GetPrimaryRenderingCommandList()->GetCommandCount(), 3);
        Device()->ClearCalls();
        RunRecorded();
    } else {
        Device()->ClearCalls();
        mPass->Apply();
    }
    const auto names = CallNames();
    EXPECT_EQ(names, (std::vector<std::string>{"ShaderVariable.SetFloat", "ShaderVariable.SetVector",
                                               "ShaderPass.Apply"}));
}

TEST_P(ShaderTest, TheViewportSizeFollowsTargetZero)
{
    Device()->ClearCalls();
    // No render target 0: nothing to give.
    Apply();
    EXPECT_TRUE(Sent("ShaderVariable.SetVector").empty());
    RefPtr<zv::RenderTarget> large = zv::RenderTarget::Create(zv::Size(100, 50));
    RefPtr<zv::RenderTarget> small = zv::RenderTarget::Create(zv::Size(64, 32));
    mManager->GetRenderer()->SetRenderTarget(0, large.Get());
    Apply();
    // The target has not changed since the last Apply, so this one sends no size: three calls give
    // two entries below.
    Apply();
    mManager->GetRenderer()->SetRenderTarget(0, small.Get());
    Apply();
    EXPECT_EQ(Sent("ShaderVariable.SetVector"),
              (std::vector<std::string>{"pixelSize, 100, 50, 0, 0", "pixelSize, 64, 32, 0, 0"}));
    // Leaves the renderer without a target before the test's own references go away.
    mManager->GetRenderer()->SetRenderTarget(0, nullptr);
}

TEST_P(ShaderTest, AnnotationsAndCompileFailures)
{
    zv::ShaderVariable* name = mShader->FindVariable("tint")->FindAnnotation("UIName");
    ASSERT_NE(name, nullptr);
    EXPECT_STREQ(name->GetString(), "Tint");
    // A missing annotation gives null, while a missing pass name raises an exception.
    EXPECT_EQ(mShader->GetTechniques()[0]->FindAnnotation("none"), nullptr);
    EXPECT_THROW(mShader->GetTechniques()[0]->GetPass("P9"), zv::KeyNotFoundException);
    EffectDescription broken;
    broken.compileError = "line 1: syntax error";
    Device()->AddEffect("broken", broken);
    try {
        // 6 is the length of the text without its terminator. The text of compileError comes back
        // as the exception's message.
        Shader::Create("broken", 6);
        ADD_FAILURE() << "a text that does not compile gave a shader";
    } catch (const zv::CompilationException& e) {
        EXPECT_STREQ(e.GetMessage(), "line 1: syntax error");
    }
    EXPECT_THROW(Shader::Create(nullptr, 3), zv::ArgumentException);
}

TEST_P(ShaderTest, EffectFiles)
{
    zvtest::TempDirectory directory;
    const std::string path = directory.Path("basic.fx");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is read. Binary mode keeps the bytes equal to the registered text, by which the effect is
    // found.
    std::ofstream(path, std::ios::binary) << EffectText;
    RefPtr<Shader> shader = Shader::Create(zv::StringRef(path.c_str()));
    EXPECT_EQ(shader->GetVariables().GetCount(), 4);
    EXPECT_THROW(Shader::Create(zv::StringRef(directory.Path("none.fx").c_str())), zv::FileNotFoundException);
}

TEST_P(ShaderTest, ADeviceChangeRebindsByName)
{
    if (Threaded()) {
        GTEST_SKIP() << "devices change only without a rendering thread";
    }
    // The shader has to live through a time without a device; the variable fetched below comes
    // from that time.
    mManager->ChangeDevice(nullptr);
    auto device = zv::NewObject<zvtest::RecordingGraphicsDevice>();
    device->Initialize(zv::Size(64, 48));
    // The new device compiles the effect again from its text, so it needs the description as well.
    device->AddEffect(EffectText, BasicEffect());
    zv::ShaderVariable* scale = mShader->FindVariable("scale");
    mManager->ChangeDevice(device.Get());
    // Rebinding keeps the front-end object, so pointers that callers hold stay valid.
    EXPECT_EQ(mShader->FindVariable("scale"), scale);
    scale->SetFloat(3.0f);
    mPass->Apply();
    ASSERT_EQ(device->GetCalls("ShaderVariable.SetFloat").size(), 1u);
    EXPECT_EQ(device->GetCalls("ShaderVariable.SetFloat")[0].arguments, "scale, 3");
    EXPECT_EQ(device->GetCalls("ShaderPass.Apply").size(), 1u);

    // In the first round the effect does not compile at all. In the second it compiles but lacks
    // P1, which raises a different exception.
    for (bool compiles : {false, true}) {
        mManager->ChangeDevice(nullptr);
        auto next = zv::NewObject<zvtest::RecordingGraphicsDevice>();
        next->Initialize(zv::Size(64, 48));
        EffectDescription effect = BasicEffect(false);
        if (!compiles) {
            effect.compileError = "out of registers";
            next->AddEffect(EffectText, effect);
            EXPECT_THROW(mManager->ChangeDevice(next.Get()), zv::InvalidOperationException);
        } else {
            // A technique that lost a pass cannot be rebound.
            next->AddEffect(EffectText, effect);
            EXPECT_THROW(mManager->ChangeDevice(next.Get()), zv::KeyNotFoundException);
        }
    }
}

TEST_P(ShaderTest, FlushStatePushesTheFlaggedParts)
{
    RefPtr<zv::RenderTarget> target = zv::RenderTarget::Create(zv::Size(16, 8));
    // The state is filled in completely and only the flags change below, so whatever reaches the
    // renderer got there through its flag.
    zv::detail::ContextState state;
    state.renderTargets[0] = target;
    state.viewport = zv::Rect(0, 0, 16, 8);
    state.renderState.AlphaBlendEnabled = true;
    state.shader = mShader;
    state.shaderPass = mPass;
    zv::Details::Renderer* renderer = mManager->GetRenderer();

    state.modified = zv::detail::ContextStateFlags::ShaderPass;
    Device()->ClearCalls();
    renderer->FlushState(state);
    RunRecorded();
    // The state names a target, but its part was not flagged, so the renderer still has none.
    EXPECT_EQ(renderer->GetRenderTarget(0), nullptr);
    EXPECT_EQ(Sent("ShaderPass.Apply").size(), 1u);

    state.modified = zv::detail::ContextStateFlags::CommonState;
    Device()->ClearCalls();
    renderer->FlushState(state);
    RunRecorded();
    EXPECT_EQ(renderer->GetRenderTarget(0), target.Get());
    EXPECT_TRUE(renderer->GetRenderState().AlphaBlendEnabled);
    EXPECT_EQ(renderer->GetViewport().width, 16);
    // Only slot 0 has a target, yet four calls arrive: the empty slots are sent too.
    EXPECT_EQ(Sent("Renderer.SetRenderTarget").size(), 4u);
    EXPECT_TRUE(Sent("ShaderPass.Apply").empty());
    renderer->SetRenderTarget(0, nullptr);
}

// Runs each TEST_P above twice, once for each value of the mode; the plain tests below take no
// mode.
INSTANTIATE_TEST_SUITE_P(Modes, ShaderTest, ::testing::Bool(), zvtest::ModeName);

TEST(ShaderValueBytes, ScalarsAreNoAddresses)
{
    zv::ShaderValue value;
    // Read as an address, this number would give a bad pointer, so the pointer getters must look
    // at the stored type and return null.
    value.SetInt(0x1234);
    EXPECT_EQ(value.GetVectorArray(), nullptr);
    EXPECT_EQ(value.GetMatrixArray(), nullptr);
    EXPECT_EQ(value.GetString(), nullptr);
    EXPECT_EQ(value.GetVector().X, 0.0f);
    value.SetVector(Vector4(1, 2, 3, 4));
    EXPECT_EQ(value.GetString(), nullptr);
    // A single vector can be read as an array of one, so here the pointer is valid while the
    // string stays null.
    ASSERT_NE(value.GetVectorArray(), nullptr);
    EXPECT_EQ(value.GetVectorArray()->Y, 2.0f);
}

TEST(ShaderVariableBaseTest, KeptValuesAndReset)
{
    // Declared before the variable, so it is destroyed after it; the variable keeps only a plain
    // pointer to the device.
    zv::Driver::NullGraphicsDevice device;
    auto variable = zv::NewObject<zvtest::RecordingShaderVariable>(&device);
    variable->Initialize(Type(ShaderVariableType::VectorArray, 4), "v", "");
    EXPECT_FALSE(variable->GetBool());
    EXPECT_EQ(variable->GetInt(), 0);
    EXPECT_EQ(variable->GetTexture(), nullptr);
    EXPECT_EQ(variable->GetVector(), nullptr);
    EXPECT_EQ(variable->GetVectorArray(), nullptr);
    const Vector4 four[] = {{1, 0, 0, 0}, {2, 0, 0, 0}, {3, 0, 0, 0}, {4, 0, 0, 0}};
    variable->SetVectorArray(four, 4);
    // Passes only the last vector. It replaces element 0, the length stays 4, and the X values
    // become 4, 2, 3, 4, which must survive the device reset below.
    variable->SetVectorArray(four + 3, 1);
    EXPECT_EQ(variable->GetValue().GetArrayLength(), 4);
    variable->OnResetDevice();
    EXPECT_EQ(variable->GetVectorArray()[0].X, 4.0f);
    EXPECT_EQ(variable->GetVectorArray()[3].X, 4.0f);
}

}  // namespace
