/*
 * Builds effects whose annotations carry scripts, runs the resulting command lists and checks what
 * was drawn and cleared. Build makes one technique with its passes, Run executes the technique's
 * list for a probe node, and the probe writes down what the renderer has bound at each draw.
 * Clears are read from the device's call log instead, after the recorded work has been played.
 * Textures are read while a script runs, so tests set them between Build and Run, but loop counts
 * are fixed by Build.
 */
#include "MMEFixture.h"

#include "Base/Exception.h"
#include "Device/Null/CallText.h"
#include "Graphics/DepthBuffer.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/ShaderPass.h"
#include "Scene/MME/MMEScriptParser.h"
#include "Scene/MME/MMEShaderPass.h"
#include "Scene/MME/MMEShaderTechnique.h"
#include "Scene/SceneGraphRenderingContext.h"
#include "Scene/VisualNode.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace zvtest {
namespace {

using zv::RefPtr;
using zv::ShaderVariableType;
using Annotation = EffectDescription::Annotation;

// A visual node that notes what each draw of its subsets saw: the pass,
// render targets 0 and 1, the depth buffer and the loop variable.
class ProbeNode : public zv::VisualNode
{
public:
    // The pointers are kept only to compare identity; the draw does not own what it saw.
    struct Draw
    {
        std::string pass;
        zv::Texture* target0;
        zv::Texture* target1;
        zv::Texture* depth;
        int loopIndex;
    };

    void DrawSubsetWithShader(zv::SceneGraphRenderingContext* context, int subsetIndex, zv::MMEShader* shader,
                              zv::ShaderPass* pass) override
    {
        // The state has to be read during the draw, because the script puts the targets back when
        // it ends.
        zv::Details::Renderer* renderer = context->GetGraphicsContext()->GetRenderer();
        // The shader may be null and an effect may lack the variable; the index is then noted as
        // -1.
        zv::ShaderVariable* loop = shader != nullptr ? shader->FindVariable("I") : nullptr;
        draws.push_back({pass != nullptr ? pass->GetName().c_str() : "", renderer->GetRenderTarget(0),
                         renderer->GetRenderTarget(1), renderer->GetDepthBuffer(),
                         loop != nullptr ? loop->GetInt() : -1});
        // Thrown after noting, so a failing draw still appears in the list and its bindings can be
        // checked.
        if (throwOnDraw) {
            ZV_THROW(zv::InvalidOperationException("The probe's draw fails."));
        }
        VisualNode::DrawSubsetWithShader(context, subsetIndex, shader, pass);
    }

    std::vector<Draw> draws;
    bool throwOnDraw = false;
};

// What the recording device logs for a clear with these values.
std::string ClearText(int flags, float r, float g, float b, float a, float depth)
{
    // Uses the driver's own formatting, so expected and logged numbers are written alike.
    return zv::Driver::detail::CallText(flags, r, g, b, a, depth, 0);
}

class MMEScriptRunTest : public MMETest
{
protected:
    void SetUp() override
    {
        MMETest::SetUp();
        mNode = zv::NewObject<ProbeNode>();
        mNode->Initialize(mGraph.Get(), 1);
        // The tests draw the node without updating a frame, so its transforms are worked out once
        // here.
        mNode->UpdateTransformHierarchy(nullptr, 0);
        mTarget = zv::RenderTarget::Create(zv::Size(8, 8));
        mSecond = zv::RenderTarget::Create(zv::Size(8, 8));
        mDepth = zv::DepthBuffer::Create(zv::Size(8, 8));
        mBackTarget = zv::RenderTarget::Create(zv::Size(16, 16));
        // A target of the fixture's own in slot 0 lets the tests tell a restored target from the
        // one a script bound.
        Renderer()->SetRenderTarget(0, mBackTarget.Get());
    }

    void TearDown() override
    {
        // The context's pass would keep the effect, and through it the
        // managers, alive.
        mScene->GetRenderingContext()->GetRenderingContext()->SetShaderPass(nullptr);
        // The renderer's slots are emptied before the targets and the depth buffer are released.
        Renderer()->SetRenderTarget(0, nullptr);
        Renderer()->SetRenderTarget(1, nullptr);
        Renderer()->SetDepthBuffer(nullptr);
        mShader = nullptr;
        mNode = nullptr;
        mTarget = mSecond = mBackTarget = nullptr;
        mDepth = nullptr;
        MMETest::TearDown();
    }

    zv::Details::Renderer* Renderer() const { return mManager->GetRenderer(); }

    // One technique "T" with the given scripts; variables RT, RT2 and DS
    // (textures), C (vector), D (float), N (int, with count) and I (int).
    zv::MMEShaderTechnique* Build(const char* techniqueScript, std::vector<const char*> passScripts, int count = 3)
    {
        EffectDescription effect;
        // The value of N goes in before the effect is created, because LoopByCount takes its count
        // when the script is read; setting the variable afterwards comes too late.
        effect.variables = {
            {"RT", "RENDERCOLORTARGET", TextureDesc(), {}},
            {"RT2", "RENDERCOLORTARGET", TextureDesc(), {}},
            {"DS", "RENDERDEPTHSTENCILTARGET", TextureDesc(), {}},
            {"C", "", Desc(ShaderVariableType::Vector), {}, {}, {0.25f, 0.5f, 0.75f, 1.0f}},
            {"D", "", FloatDesc(), {}, {}, {0.5f}},
            {"N", "", Desc(ShaderVariableType::Int, 1, 1), {}, {}, {static_cast<float>(count)}},
            {"I", "", Desc(ShaderVariableType::Int, 1, 1), {}, {}, {}},
        };
        EffectDescription::Technique technique{"T", {}};
        for (size_t i = 0; i < passScripts.size(); ++i) {
            technique.passes.push_back("P" + std::to_string(i));
            // Added for passes without a script too, so that annotations and passes stay matched
            // by index.
            technique.passAnnotations.push_back({});
            // A null script leaves the pass without the annotation, so it falls back to the
            // default script.
            if (passScripts[i] != nullptr) {
                // A number stands for a Script annotation that is no text.
                const bool number = std::isdigit(static_cast<unsigned char>(passScripts[i][0])) != 0;
                technique.passAnnotations.back().push_back(
                    {"Script", passScripts[i], number ? ShaderVariableType::Int : ShaderVariableType::String});
            }
        }
        if (techniqueScript != nullptr) {
            technique.annotations.push_back({"Script", techniqueScript});
        }
        effect.techniques = {technique};
        // The fixture holds the effect and the returned technique is only borrowed from it.
        // Another Build replaces the effect, so a technique from an earlier call should not be
        // used after that.
        mShader = CreateMME(effect, &mErrors);
        return mShader->GetMMETechniques()[0].Get();
    }

    void Run(zv::MMEShaderTechnique* technique)
    {
        zv::ShaderScriptDrawArgs args;
        args.context = mScene->GetRenderingContext();
        args.node = mNode.Get();
        technique->GetCommandList()->ExecuteAll(args);
    }

    std::vector<std::string> Passes() const
    {
        std::vector<std::string> names;
        for (const ProbeNode::Draw& draw : mNode->draws) {
            names.push_back(draw.pass);
        }
        return names;
    }

    std::vector<std::string> ClearArguments()
    {
        // Played first, so that clears still waiting in the recording reach the call log. It must
        // therefore follow the Run being checked.
        RunRecorded();
        std::vector<std::string> arguments;
        for (const DriverCall& call : Device()->GetCalls("Renderer.Clear")) {
            arguments.push_back(call.arguments);
        }
        return arguments;
    }

    RefPtr<zv::MMEShader> mShader;
    zv::MMEShaderErrorInfo mErrors;
    RefPtr<ProbeNode> mNode;
    RefPtr<zv::RenderTarget> mTarget;
    RefPtr<zv::RenderTarget> mSecond;
    RefPtr<zv::RenderTarget> mBackTarget;
    RefPtr<zv::DepthBuffer> mDepth;
};

TEST_P(MMEScriptRunTest, APassBindsItsTargetClearsDrawsAndRestores)
{
    // The technique has no script of its own, so its default one runs P0, whose script does the
    // work tested.
    zv::MMEShaderTechnique* technique = Build(nullptr, {"RenderColorTarget0=RT;Clear=Color;Draw=Geometry;"});
    mShader->FindVariable("RT")->SetTexture(mTarget.Get());
    // Drops the calls made so far, leaving the script's clear as the only one that may be logged.
    Device()->ClearCalls();
    Run(technique);
    ASSERT_EQ(mNode->draws.size(), 1u);
    EXPECT_EQ(mNode->draws[0].pass, "P0");
    EXPECT_EQ(mNode->draws[0].target0, mTarget.Get());
    EXPECT_EQ(Renderer()->GetRenderTarget(0), mBackTarget.Get());
    const std::vector<std::string> clears = ClearArguments();
    ASSERT_EQ(clears.size(), 1u);
    // Without ClearSetColor and ClearSetDepth the clear uses zeros for the colour and 1 for the
    // depth.
    EXPECT_EQ(clears[0], ClearText(1, 0, 0, 0, 0, 1.0f));
}

TEST_P(MMEScriptRunTest, ClearValuesComeFromTheScript)
{
    zv::MMEShaderTechnique* technique =
        Build(nullptr, {"ClearSetColor=C;Clear=Color;ClearSetDepth=D;Clear=Depth;"});
    Device()->ClearCalls();
    Run(technique);
    const std::vector<std::string> clears = ClearArguments();
    ASSERT_EQ(clears.size(), 2u);
    EXPECT_EQ(clears[0], ClearText(1, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f));
    // Each clear carries only its own value: the depth clear passes zeros for the colour although
    // C was set before it, and the colour clear above still has the depth 1.
    EXPECT_EQ(clears[1], ClearText(2, 0, 0, 0, 0, 0.5f));
}

TEST_P(MMEScriptRunTest, TargetsWithoutTexturesKeepTargetZeroAndTheDepthBuffer)
{
    zv::MMEShaderTechnique* technique =
        Build(nullptr, {"RenderColorTarget0=RT;RenderColorTarget1=RT2;RenderDepthStencilTarget=RT;Draw=Geometry;"
                        "RenderColorTarget1=RT;RenderDepthStencilTarget=DS;Draw=Geometry;"
                        "RenderColorTarget0;RenderColorTarget1;RenderDepthStencilTarget;Draw=Geometry;"});
    // Bound before the run, so that the script has a depth buffer to fall back to.
    Renderer()->SetDepthBuffer(mDepth.Get());
    // RT holds a depth buffer, the wrong kind for a colour target; RT2 a
    // render target; DS nothing.
    mShader->FindVariable("RT")->SetTexture(mDepth.Get());
    mShader->FindVariable("RT2")->SetTexture(mSecond.Get());
    Run(technique);
    ASSERT_EQ(mNode->draws.size(), 3u);
    // Slot 0 never goes empty: a texture of the wrong kind leaves the back target there.
    EXPECT_EQ(mNode->draws[0].target0, mBackTarget.Get());
    EXPECT_EQ(mNode->draws[0].target1, mSecond.Get());
    EXPECT_EQ(mNode->draws[0].depth, mDepth.Get());
    // Other slots have no such fallback: the wrong kind of texture replaces the second target with
    // nothing.
    EXPECT_EQ(mNode->draws[1].target1, nullptr);
    EXPECT_EQ(mNode->draws[1].depth, mDepth.Get());
    // Commands without an argument bring back the target and the depth buffer that were bound when
    // the run began.
    EXPECT_EQ(mNode->draws[2].target0, mBackTarget.Get());
    EXPECT_EQ(mNode->draws[2].depth, mDepth.Get());
}

TEST_P(MMEScriptRunTest, TargetsAreRestoredWhenADrawThrows)
{
    zv::MMEShaderTechnique* technique =
        Build(nullptr, {"RenderColorTarget0=RT;RenderColorTarget1=RT2;RenderDepthStencilTarget=DS;Draw=Geometry;"});
    mShader->FindVariable("RT")->SetTexture(mTarget.Get());
    mShader->FindVariable("RT2")->SetTexture(mSecond.Get());
    mShader->FindVariable("DS")->SetTexture(mDepth.Get());
    mNode->throwOnDraw = true;
    EXPECT_THROW(Run(technique), zv::InvalidOperationException);
    ASSERT_EQ(mNode->draws.size(), 1u);
    EXPECT_EQ(mNode->draws[0].target1, mSecond.Get());
    EXPECT_EQ(mNode->draws[0].depth, mDepth.Get());
    EXPECT_EQ(Renderer()->GetRenderTarget(0), mBackTarget.Get());
    // Slot 1 and the depth buffer were empty before the run, so restoring them means null, not the
    // script's textures.
    EXPECT_EQ(Renderer()->GetRenderTarget(1), nullptr);
    EXPECT_EQ(Renderer()->GetDepthBuffer(), nullptr);
}

TEST_P(MMEScriptRunTest, LoopsRunTheirCountFromTheBuildWithTheirIndex)
{
    zv::MMEShaderTechnique* technique = Build("LoopByCount=N;LoopGetIndex=I;Pass=P0;LoopEnd;Pass=P1;", {nullptr, nullptr});
    // Set after the build on purpose: the loop must still run 3 times, not 7.
    mShader->FindVariable("N")->SetInt(7);
    Run(technique);
    ASSERT_EQ(Passes(), (std::vector<std::string>{"P0", "P0", "P0", "P1"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(mNode->draws[i].loopIndex, i);
    }
}

TEST_P(MMEScriptRunTest, NestedLoopsGiveTheInnermostIndex)
{
    // With a count of 2 the draws see outer and inner indices 0 0, 0 1, 1 0 and 1 1. Draws 1 and 2
    // are those where the two differ, so 1 and then 0 can only be the inner index.
    zv::MMEShaderTechnique* technique =
        Build("LoopByCount=N;LoopByCount=N;LoopGetIndex=I;Pass=P0;LoopEnd;LoopEnd;", {nullptr}, 2);
    Run(technique);
    ASSERT_EQ(mNode->draws.size(), 4u);
    EXPECT_EQ(mNode->draws[1].loopIndex, 1);
    EXPECT_EQ(mNode->draws[2].loopIndex, 0);
}

TEST_P(MMEScriptRunTest, LoopsNestedToTheLimitRunAndDeeperOnesFailTheBuild)
{
    std::string script = "Pass=P0;";
    for (int i = 0; i < zv::MMEScriptParser::MaxLoopNesting; ++i) {
        // Wraps the script from the inside out, one level a round. With a count of 1 the full
        // depth still gives a single draw.
        script = "LoopByCount=N;" + script + "LoopEnd;";
    }
    Run(Build(script.c_str(), {nullptr}, 1));
    EXPECT_EQ(Passes(), std::vector<std::string>{"P0"});

    // One level more than allowed is refused while the effect is built, before anything can run.
    const std::string deeper = "LoopByCount=N;" + script + "LoopEnd;";
    EXPECT_THROW(Build(deeper.c_str(), {nullptr}, 1), zv::InvalidFormatException);
}

TEST_P(MMEScriptRunTest, ALoopOfNoneSkipsItsBody)
{
    for (int count : {0, -2}) {
        // The inner loop checks that skipping pairs loops with their ends: stopping at the first
        // LoopEnd would land inside the outer body.
        zv::MMEShaderTechnique* technique =
            Build("LoopByCount=N;Pass=P0;LoopByCount=N;Pass=P0;LoopEnd;LoopEnd;Pass=P1;", {nullptr, nullptr}, count);
        // The node is shared by both rounds, so the first round's draws must go.
        mNode->draws.clear();
        Run(technique);
        EXPECT_EQ(Passes(), std::vector<std::string>{"P1"}) << count;
    }
}

TEST_P(MMEScriptRunTest, TheDefaultScriptRunsEveryPassOnce)
{
    // P0 has no script and P1 has one that is a number, not text; both count as having none and
    // draw the geometry.
    zv::MMEShaderTechnique* technique = Build(nullptr, {nullptr, "7"});
    Run(technique);
    EXPECT_EQ(Passes(), (std::vector<std::string>{"P0", "P1"}));
}

TEST_P(MMEScriptRunTest, DrawBufferDrawsAQuadWithItsPass)
{
    zv::MMEShaderTechnique* technique = Build(nullptr, {"Draw=Buffer;"});
    Run(technique);
    // A buffer draw bypasses the node, so the probe notes nothing, and the pass left set in the
    // context shows which one was used.
    EXPECT_TRUE(mNode->draws.empty());
    zv::RenderingContext* rendering = mScene->GetRenderingContext()->GetRenderingContext();
    EXPECT_EQ(rendering->GetShaderPass(), technique->GetPasses()[0]->GetShaderPass());
    rendering->SetShaderPass(nullptr);
}

TEST_P(MMEScriptRunTest, ScriptExternalSplitsTheScriptInTwoRuns)
{
    zv::MMEShaderTechnique* technique =
        Build("RenderColorTarget0=RT;Pass=P0;ScriptExternal=Color;Pass=P1;RenderColorTarget0;", {nullptr, nullptr});
    mShader->FindVariable("RT")->SetTexture(mTarget.Get());
    zv::ShaderScriptDrawArgs args;
    args.context = mScene->GetRenderingContext();
    args.node = mNode.Get();
    zv::ShaderScriptCommandList* list = technique->GetCommandList();
    list->ExecuteBeforeScriptExternal(args);
    EXPECT_EQ(Passes(), std::vector<std::string>{"P0"});
    // The first half leaves its target bound for whatever is drawn between the two runs.
    EXPECT_EQ(Renderer()->GetRenderTarget(0), mTarget.Get());
    list->ExecuteAfterScriptExternal(args);
    EXPECT_EQ(Passes(), (std::vector<std::string>{"P0", "P1"}));
    // The second half goes on with the target set by the first, until the last command returns
    // slot 0 to the target bound at the start.
    EXPECT_EQ(mNode->draws[1].target0, mTarget.Get());
    EXPECT_EQ(Renderer()->GetRenderTarget(0), mBackTarget.Get());

    // A list without ScriptExternal has no point to split at, so both halves are refused instead
    // of running everything or nothing.
    zv::MMEShaderTechnique* plain = Build(nullptr, {nullptr});
    EXPECT_THROW(plain->GetCommandList()->ExecuteBeforeScriptExternal(args), zv::InvalidOperationException);
    EXPECT_THROW(plain->GetCommandList()->ExecuteAfterScriptExternal(args), zv::InvalidOperationException);
}

TEST_P(MMEScriptRunTest, AVisualNodeGivesTheShaderItsSubsetMaterial)
{
    EffectDescription effect;
    effect.variables = {{"colorScale", "COLORSCALE", Desc(ShaderVariableType::Vector), {}}};
    effect.techniques = {{"T", {"P0"}}};
    mShader = CreateMME(effect);
    // A plain node rather than the probe, as it is the engine's own subset drawing that hands over
    // the material.
    auto node = zv::NewObject<zv::VisualNode>();
    node->Initialize(mGraph.Get(), 1);
    node->SetColorScale(zv::ColorF(0.5f, 0.25f, 1, 1));
    node->UpdateTransformHierarchy(nullptr, 0);
    zv::ShaderScriptDrawArgs args;
    args.context = mScene->GetRenderingContext();
    args.node = node.Get();
    mShader->GetMMETechniques()[0]->GetCommandList()->ExecuteAll(args);
    const zv::Vector4& scale = mShader->FindVariable("colorScale")->GetVector();
    // The node keeps its colours in 8 bits.
    EXPECT_NEAR(scale.X, 0.5f, 1.0f / 255);
    // 0.25 lies between 63/255 and 64/255, so rounding either way stays within one step.
    EXPECT_NEAR(scale.Y, 0.25f, 1.0f / 255);
    args.context->GetRenderingContext()->SetShaderPass(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, MMEScriptRunTest, ::testing::Bool(), ModeName);

}  // namespace
}  // namespace zvtest
