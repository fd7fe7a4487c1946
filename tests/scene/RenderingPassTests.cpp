/*
 * Checks how an MMERenderingPass decides which effect a node is drawn with, and whether it is
 * drawn at all. SelectNodeEffect tries the pass's assignments in order, then the effect on the
 * node's material, then the default effect, and keeps the matched assignment in the node's data
 * for that pass. RenderNode goes on to look for a technique in the chosen effect and can still
 * fall back to the default. The first tests ask for the selection directly, while the last one
 * draws and reads from a probe node what was really used.
 */
#include "MMEFixture.h"

#include "Base/Exception.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/Shader.h"
#include "Graphics/Texture2D.h"
#include "Scene/MME/MMEShaderTechnique.h"
#include "Scene/MMERenderingPass.h"
#include "Scene/SceneGraphRenderingContext.h"
#include "Scene/VisualNode.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zvtest {
namespace {

using zv::MMDPass;
using zv::MMERenderingPass;
using zv::MMEShader;
using zv::RefPtr;
using zv::RenderingPass;
using zv::ShaderVariableType;
using Annotation = EffectDescription::Annotation;

// A node that notes the effect each subset is drawn with.
class DrawProbe : public zv::VisualNode
{
public:
    // Notes the effect and then draws as usual, so the real drawing path still runs. An empty list
    // means that the pass drew nothing.
    void DrawSubsetWithShader(zv::SceneGraphRenderingContext* context, int subsetIndex, MMEShader* shader,
                              zv::ShaderPass* pass) override
    {
        drawnWith.push_back(shader);
        VisualNode::DrawSubsetWithShader(context, subsetIndex, shader, pass);
    }
    std::vector<MMEShader*> drawnWith;
};

class RenderingPassTest : public MMETest
{
protected:
    // By default one technique without annotations, which places no condition on texture or subset
    // and so suits a plain object pass.
    RefPtr<MMEShader> Effect(std::vector<EffectDescription::Technique> techniques = {{"T", {"P0"}}})
    {
        EffectDescription effect;
        effect.techniques = std::move(techniques);
        return CreateMME(effect);
    }

    // A node with one subset, ready to be selected or drawn. The effect is set after Initialize
    // has made the subset's material, and the hierarchy update comes after that, as it does after
    // the later material changes in these tests.
    RefPtr<DrawProbe> Probe(const char* name, MMEShader* effect = nullptr)
    {
        auto node = zv::NewObject<DrawProbe>();
        node->SetName(name);
        node->Initialize(mGraph.Get(), 1);
        node->SetShader(effect);
        node->UpdateTransformHierarchy(nullptr, 0.0f);
        return node;
    }

    // An object pass. The owner is the effect that the pattern "self" stands for, and may be null.
    RefPtr<MMERenderingPass> Pass(MMEShader* owner = nullptr)
    {
        return zv::NewObject<MMERenderingPass>(mScene.Get(), MMDPass::Object, owner);
    }

    // Draws the node through the pass, as the graph does.
    void Draw(RenderingPass* pass, zv::VisualNode* node)
    {
        // The pass has to be current in the context while the node is rendered.
        zv::SceneGraphRenderingContext* context = mScene->GetRenderingContext();
        context->SetCurrentPass(pass);
        pass->RenderNode(context, node);
        context->SetCurrentPass(nullptr);
        // The context would hold the last effect, and through it the scene.
        context->GetRenderingContext()->SetShaderPass(nullptr);
        RunRecorded();
    }
};

// With no assignments the material's own effect comes first and the pass's default second. With
// neither, selection throws instead of giving null.
TEST_P(RenderingPassTest, WithoutAssignmentsTheMaterialsEffectThenTheDefault)
{
    RefPtr<MMEShader> own = Effect();
    RefPtr<MMEShader> fallback = Effect();
    RefPtr<MMERenderingPass> pass = Pass();
    RefPtr<DrawProbe> bare = Probe("bare");
    EXPECT_THROW(pass->SelectNodeEffect(bare.Get(), 0), zv::InvalidOperationException) << "no effect at all";
    EXPECT_THROW(pass->SelectNodeEffect(nullptr, 0), zv::InvalidOperationException);

    pass->SetDefaultEffect(fallback.Get());
    EXPECT_EQ(fallback->GetReferenceCount(), 2) << "the pass holds its default effect";
    RefPtr<DrawProbe> dressed = Probe("dressed", own.Get());
    // The default is set by now, so this shows that the material's effect goes before it.
    EXPECT_EQ(pass->SelectNodeEffect(dressed.Get(), 0).effect, own.Get());
    EXPECT_EQ(pass->SelectNodeEffect(bare.Get(), 0).effect, fallback.Get());
    EXPECT_FALSE(pass->SelectNodeEffect(bare.Get(), 0).hide);

    // A plain effect on the material is none for the pass.
    Device()->AddEffect("plain", EffectDescription());
    RefPtr<zv::Shader> plain = zv::NewObject<zv::Shader>();
    // 5 is the length of the name, which serves as the code here.
    plain->Initialize(mManager.Get(), "plain", 5);
    RefPtr<DrawProbe> plainNode = Probe("plain");
    plainNode->SetShader(plain.Get());
    plainNode->UpdateTransformHierarchy(nullptr, 0.0f);
    EXPECT_EQ(pass->SelectNodeEffect(plainNode.Get(), 0).effect, fallback.Get());
}

// The first assignment that fits decides, so the order of the calls below is part of the test.
// Each row gives the node's name and material effect and then the choice expected.
TEST_P(RenderingPassTest, AssignmentsMatchInOrderByNameStarAndSelf)
{
    RefPtr<MMEShader> owner = Effect();
    RefPtr<MMEShader> named = Effect();
    RefPtr<MMEShader> everything = Effect();
    RefPtr<MMEShader> fallback = Effect();
    RefPtr<MMERenderingPass> pass = Pass(owner.Get());
    pass->SetDefaultEffect(fallback.Get());
    // Matches nodes whose material carries the owner effect, whatever their name.
    pass->AddPriorityParams({"self", owner.Get(), false});
    // The question mark takes exactly one character and the star any number: "sprite-1" fits with
    // "i" and "-1", while "sprte" has no character for the question mark.
    pass->AddPriorityParams({"spr?te*", named.Get(), false});
    // An assignment without an effect still ends the search.
    pass->AddPriorityParams({"hidden", nullptr, true});
    pass->AddPriorityParams({"*", everything.Get(), false});

    struct Case
    {
        const char* name;
        MMEShader* material;
        MMEShader* expected;
        bool hide;
    };
    // "sprite-2" fits the second pattern too, but its material has the owner's effect, so "self"
    // wins by order. "hidden" stops at its own entry: the star is not tried, the default effect is
    // filled in and the node is hidden. "other" has an effect on its material, and the star
    // assignment overrides it.
    const Case cases[] = {
        {"sprite-1", nullptr, named.Get(), false},
        {"sprte", nullptr, everything.Get(), false},
        {"mine", owner.Get(), owner.Get(), false},
        {"sprite-2", owner.Get(), owner.Get(), false},
        {"hidden", nullptr, fallback.Get(), true},
        {"other", named.Get(), everything.Get(), false},
    };
    for (const Case& c : cases) {
        RefPtr<DrawProbe> node = Probe(c.name, c.material);
        const RenderingPass::NodeEffect chosen = pass->SelectNodeEffect(node.Get(), 0);
        EXPECT_EQ(chosen.effect, c.expected) << c.name;
        EXPECT_EQ(chosen.hide, c.hide) << c.name;
    }
    // A plain node named "self" matches the pattern as a name.
    RefPtr<MMERenderingPass> byName = Pass(owner.Get());
    byName->AddPriorityParams({"self", named.Get(), false});
    // A base SceneNode, which has no material effect to compare with the owner, so the name alone
    // can make the match.
    auto plain = zv::NewObject<zv::SceneNode>();
    plain->SetName("self");
    plain->Initialize(mGraph.Get());
    EXPECT_EQ(byName->SelectNodeEffect(plain.Get(), 0).effect, named.Get());
}

// The match is stored in the node, in an entry found by the pass's identifier and stamped with its
// serial. Renaming the node does not renew it, but a serial that differs from the pass's does.
TEST_P(RenderingPassTest, TheMatchIsKeptPerPassUntilAnotherPassOrSerialAsks)
{
    RefPtr<MMEShader> first = Effect();
    RefPtr<MMEShader> rest = Effect();
    RefPtr<MMERenderingPass> pass = Pass();
    pass->AddPriorityParams({"alpha", first.Get(), false});
    pass->AddPriorityParams({"*", rest.Get(), false});
    RefPtr<DrawProbe> node = Probe("alpha");
    EXPECT_EQ(pass->SelectNodeEffect(node.Get(), 0).effect, first.Get());
    node->SetName("beta");
    // The name no longer fits "alpha", so a new search would have given the star's effect.
    EXPECT_EQ(pass->SelectNodeEffect(node.Get(), 0).effect, first.Get()) << "the stored match";

    // What a destroyed pass at this address and identifier left behind.
    zv::SceneNode::RenderingPassClientData& entry = node->GetRenderingPassClientData(pass->GetPassId());
    // A serial other than this pass's own makes the entry stale. The search then runs again with
    // the name "beta" and ends at the star.
    entry.serial = pass->GetSerial() + 1;
    EXPECT_EQ(pass->SelectNodeEffect(node.Get(), 0).effect, rest.Get()) << "renewed for this pass";

    // Another pass has its own serial and its own assignments, so the match stored for the first
    // one must not be used for it.
    RefPtr<MMERenderingPass> other = Pass();
    EXPECT_NE(other->GetSerial(), pass->GetSerial());
    other->AddPriorityParams({"beta", first.Get(), false});
    EXPECT_EQ(other->SelectNodeEffect(node.Get(), 0).effect, first.Get());
}

TEST_P(RenderingPassTest, TheTechniqueComesFromTheNodesEffectElseTheDefault)
{
    const Annotation noTexture{"UseTexture", "false", ShaderVariableType::Bool};
    // Can draw only subsets without a texture, because of its annotation.
    RefPtr<MMEShader> untextured = Effect({{"Plain", {"P0"}, {noTexture}}});
    RefPtr<MMEShader> fallback = Effect();
    RefPtr<MMEShader> edgeOnly = Effect({{"Edge", {"P0"}, {{"MMDPass", "edge"}}}});

    // A textured subset: the node's effect has no technique for it.
    RefPtr<DrawProbe> textured = Probe("textured", untextured.Get());
    // The texture makes the subset a textured one, which the node's own effect has no technique
    // for. The update below must follow the change.
    auto texture = zv::NewObject<zv::Texture2D>();
    texture->Initialize(mManager.Get(), zv::Size(4, 4), zv::TextureFormat::R8G8B8A8, 1);
    textured->GetMaterialList()->GetAt(0)->SetTexture(texture.Get());
    textured->UpdateTransformHierarchy(nullptr, 0.0f);
    RefPtr<MMERenderingPass> pass = Pass();
    pass->SetDefaultEffect(fallback.Get());
    Draw(pass.Get(), textured.Get());
    // Exactly one draw, with the default effect. The failed lookup in the node's own effect left
    // no draw behind.
    EXPECT_EQ(textured->drawnWith, std::vector<MMEShader*>{fallback.Get()});

    // Only an edge technique anywhere: an object pass draws nothing.
    RefPtr<DrawProbe> plain = Probe("plain");
    RefPtr<MMERenderingPass> edgePass = Pass();
    edgePass->SetDefaultEffect(edgeOnly.Get());
    // Finding no technique is not an error, unlike finding no effect.
    EXPECT_NO_THROW(Draw(edgePass.Get(), plain.Get()));
    EXPECT_TRUE(plain->drawnWith.empty());

    // Hidden by its assignment: nothing either.
    RefPtr<MMERenderingPass> hiding = Pass();
    // This default effect could draw the node, so only the hide flag can be what keeps the list
    // empty.
    hiding->SetDefaultEffect(fallback.Get());
    hiding->AddPriorityParams({"plain", nullptr, true});
    Draw(hiding.Get(), plain.Get());
    EXPECT_TRUE(plain->drawnWith.empty());

    // The same node is drawn once by a pass that neither hides it nor lacks a technique, so hiding
    // belongs to the pass and not to the node.
    Draw(pass.Get(), plain.Get());
    EXPECT_EQ(plain->drawnWith, std::vector<MMEShader*>{fallback.Get()});
    // The current shader stays in the scene's context after the draw, although Draw has cleared
    // the pass.
    EXPECT_EQ(mScene->GetRenderingContext()->GetCurrentShader(), fallback.Get());
}

INSTANTIATE_TEST_SUITE_P(Modes, RenderingPassTest, ::testing::Bool(), ModeName);

}  // namespace
}  // namespace zvtest
