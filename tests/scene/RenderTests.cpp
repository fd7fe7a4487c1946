/*
 * Checks what a VisualNode leaves in the rendering context when it is rendered. A probe pass set
 * as the context's current pass is called back for each subset, notes the states it finds and then
 * lets the node draw. The tests compare these notes between clean and disturbed contexts, check
 * that a shader pass gets through to the context, and check that rendering without drawing
 * contexts is refused. The context belongs to the scene manager and outlives the local passes, so
 * tests that borrow it put it back.
 */
#include "SceneFixture.h"

#include "Base/Exception.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/Shader.h"
#include "Scene/RenderingPass.h"
#include "Scene/SceneGraphRenderingContext.h"
#include "Scene/VisualNode.h"

#include <gtest/gtest.h>

#include <vector>

namespace zvtest {
namespace {

using zv::RefPtr;
using zv::VisualNode;

// What the rendering context held when the pass was handed a subset.
struct SeenStates
{
    // Held by value, so that later state changes do not alter what was noted.
    zv::RenderState render;
    zv::DepthStencilState depth;
};

class StateProbePass : public zv::RenderingPass
{
public:
    using RenderingPass::RenderingPass;
    // Called by the node's Render once for each subset. The states are noted before the draw, so
    // they show what Render prepared and not what drawing changed.
    void RenderSubset(zv::SceneGraphRenderingContext* context, VisualNode* node, int subsetIndex) override
    {
        zv::RenderingContext* rendering = context->GetRenderingContext();
        seen.push_back({rendering->GetRenderState(), rendering->GetDepthStencilState()});
        node->DrawSubsetWithShader(context, subsetIndex, nullptr, shaderPass);
    }
    std::vector<SeenStates> seen;
    // Handed on to the draw call. Null unless a test sets it.
    zv::ShaderPass* shaderPass = nullptr;
};

class VisualNodeRenderTest : public SceneTest
{
protected:
    // States that differ from the defaults in every field a node sets and
    // in some it does not.
    void Disturb(zv::RenderingContext* context)
    {
        context->SetBlendMode(zv::BlendMode::Add);
        context->SetCulling(zv::CullingMode::Front);
        context->SetFill(zv::FillMode::Wireframe);
        context->SetAlphaTestEnabled(true);
        context->SetDepthTestEnabled(false);
        context->SetDepthWriteEnabled(false);
        context->SetStencilEnabled(true);
    }
};

// Renders once from a clean context and once after every state below was disturbed, and expects
// the same states both times.
TEST_P(VisualNodeRenderTest, RenderStartsFromTheDefaultStates)
{
    zv::SceneGraphRenderingContext* context = mScene->GetRenderingContext();
    ASSERT_EQ(context->GetRenderingContext(), mManager->GetRenderingContext());
    ASSERT_EQ(context->GetGraphicsContext(), mManager->GetGraphicsContext());
    auto pass = zv::NewObject<StateProbePass>(mScene.Get());
    context->SetCurrentPass(pass.Get());
    auto node = zv::NewObject<VisualNode>();
    node->Initialize(mGraph.Get(), 2);

    zv::RenderingContext* rendering = context->GetRenderingContext();
    node->Render(context);
    Disturb(rendering);
    node->Render(context);
    // Two subsets in each of two renders. Entries 0 and 1 come from before the disturbance, 2 and
    // 3 from after it.
    ASSERT_EQ(pass->seen.size(), 4u);
    // A state that leaked from the disturbance into a render would make entries 2 and 3 differ
    // from entry 0.
    for (const SeenStates& states : pass->seen) {
        EXPECT_EQ(states.render, pass->seen[0].render);
        EXPECT_EQ(states.depth, pass->seen[0].depth);
    }
    const SeenStates& states = pass->seen.back();
    // The node's record: alpha blending, back culling, depth test and write.
    EXPECT_TRUE(states.render.AlphaBlendEnabled);
    EXPECT_EQ(states.render.Culling, zv::CullingMode::Back);
    EXPECT_TRUE(states.depth.DepthTestEnabled);
    EXPECT_TRUE(states.depth.DepthWriteEnabled);
    // What the record does not name is at its default.
    EXPECT_EQ(states.render.Fill, zv::RenderState::Default.Fill);
    EXPECT_EQ(states.render.AlphaTestEnabled, zv::RenderState::Default.AlphaTestEnabled);
    EXPECT_EQ(states.depth.StencilEnabled, zv::DepthStencilState::Default.StencilEnabled);
    // The pass dies with this test but the context does not, so it must not keep the pointer.
    context->SetCurrentPass(nullptr);
}

TEST_P(VisualNodeRenderTest, ShaderPassOfASubsetBecomesTheContextsPass)
{
    zv::SceneGraphRenderingContext* context = mScene->GetRenderingContext();
    auto shader = zv::NewObject<zv::Shader>();
    const char code[] = "technique T { pass P { } }";
    EffectDescription effect;
    // The description is registered under the code before the shader is initialised with it, as
    // that is where the techniques checked below come from.
    effect.techniques = {{"T", {"P"}}};
    Device()->AddEffect(code, effect);
    // The terminating zero of the array is not part of the code.
    shader->Initialize(mManager.Get(), code, static_cast<int>(sizeof(code) - 1));
    ASSERT_FALSE(shader->GetTechniques().IsEmpty());
    ASSERT_FALSE(shader->GetTechniques().GetAt(0)->GetPasses().IsEmpty());
    auto pass = zv::NewObject<StateProbePass>(mScene.Get());
    pass->shaderPass = shader->GetTechniques().GetAt(0)->GetPasses().GetAt(0).Get();
    context->SetCurrentPass(pass.Get());
    auto node = zv::NewObject<VisualNode>();
    // A single subset, so the pass in the context afterwards can only come from this draw.
    node->Initialize(mGraph.Get(), 1);
    node->Render(context);
    EXPECT_EQ(context->GetRenderingContext()->GetShaderPass(), pass->shaderPass);
    // Takes the shader pass out of the shared context before the local shader is released.
    context->GetRenderingContext()->SetShaderPass(nullptr);
    context->SetCurrentPass(nullptr);
}

TEST_P(VisualNodeRenderTest, WithoutDrawingContextsRenderIsRefused)
{
    // Has a current pass but neither a graphics nor a rendering context.
    zv::SceneGraphRenderingContext bare(nullptr, nullptr);
    auto pass = zv::NewObject<StateProbePass>(mScene.Get());
    bare.SetCurrentPass(pass.Get());
    auto node = zv::NewObject<VisualNode>();
    node->Initialize(mGraph.Get(), 1);
    EXPECT_THROW(node->Render(&bare), zv::InvalidOperationException);
    EXPECT_THROW(node->Render(nullptr), zv::InvalidOperationException);
    // The refusal comes before the first subset, so the pass was never called.
    EXPECT_TRUE(pass->seen.empty());
}

INSTANTIATE_TEST_SUITE_P(Modes, VisualNodeRenderTest, ::testing::Bool(), ModeName);

}  // namespace
}  // namespace zvtest
