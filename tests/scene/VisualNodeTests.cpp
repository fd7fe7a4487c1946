/*
 * Checks visual nodes and the lights that affect them: material setters, visibility during
 * collection, light selection, subset drawing and light matrices. Nodes are made on the fixture's
 * graph, and transforms are updated by hand where a test depends on world positions. Setters write
 * to a main material that exists only after Initialize, and the frame update turns materials into
 * the records that passes read. Drawing goes from the node to the context's current pass and back
 * to the node's own subset drawing.
 */
#include "SceneFixture.h"

#include "Base/Exception.h"
#include "Graphics/Shader.h"
#include "Scene/Light.h"
#include "Scene/RenderingPass.h"
#include "Scene/SceneGraphRenderingContext.h"
#include "Scene/VisualNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

namespace zvtest {
namespace {

using zv::ColorF;
using zv::Light;
using zv::RefPtr;
using zv::Vector3;
using zv::VisualNode;

// The tolerance is far below one byte step, 1/255 or about 0.0039, so a colour that is off by a
// single step still fails.
void ExpectNear(const ColorF& actual, const ColorF& expected)
{
    EXPECT_NEAR(actual.r, expected.r, 1e-6f);
    EXPECT_NEAR(actual.g, expected.g, 1e-6f);
    EXPECT_NEAR(actual.b, expected.b, 1e-6f);
    EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

// Walks sixteen floats starting at m11, which relies on the matrix keeping its elements next to
// one another in memory.
void ExpectNear(const zv::Matrix& actual, const zv::Matrix& expected)
{
    const float* a = &actual.m11;
    const float* e = &expected.m11;
    for (int i = 0; i < 16; ++i) {
        EXPECT_NEAR(a[i], e[i], 1e-5f) << "element " << i;
    }
}

class VisualNodeTest : public SceneTest
{
protected:
    // The node belongs to the graph but has no parent, so tests that need a tree must add it
    // themselves.
    RefPtr<VisualNode> NewVisual(int subsetCount)
    {
        auto node = zv::NewObject<VisualNode>();
        node->Initialize(mGraph.Get(), subsetCount);
        return node;
    }

    RefPtr<Light> NewLight(const Vector3& position)
    {
        auto light = zv::NewObject<Light>();
        light->Initialize(mGraph.Get(), zv::LightType());
        light->SetPosition(position);
        // Carries the new position into the world transform. Without this step the distance and
        // view tests would not see where the light was put.
        light->UpdateTransformHierarchy(nullptr, 0.0f);
        return light;
    }
};

TEST_P(VisualNodeTest, NewVisualNode)
{
    RefPtr<VisualNode> node = NewVisual(2);
    EXPECT_TRUE(node->IsVisible());
    EXPECT_EQ(node->GetSubsetCount(), 2);
    EXPECT_EQ(node->GetSceneNodeType(), zv::SceneNodeType::VisualNode);
    // The list counts one material per subset. The main material is held apart from them and is
    // not part of the count.
    EXPECT_EQ(node->GetMaterialList()->GetCount(), 2);
    EXPECT_NE(node->GetMaterialList()->GetMainMaterial(), nullptr);
    ASSERT_NE(node->GetAffectLightList(), nullptr);
    EXPECT_EQ(node->GetAffectLightList()->GetCount(), 0);
    node->SetVisible(false);
    // Visibility is read through the effect interface too, because both views of the node must
    // agree.
    EXPECT_FALSE(static_cast<zv::IMMESceneObject*>(node.Get())->IsVisible());
}

// The count is checked before anything is stored, so a refused node has no owner graph and no main
// material. The material list itself exists from construction.
TEST_P(VisualNodeTest, BadInitializationChangesNothing)
{
    auto node = zv::NewObject<VisualNode>();
    EXPECT_THROW(node->Initialize(mGraph.Get(), -1), zv::ArgumentException);
    EXPECT_EQ(node->GetOwnerSceneGraph(), nullptr);
    EXPECT_EQ(node->GetMaterialList()->GetMainMaterial(), nullptr);
}

// These calls go to the main material, which is missing before Initialize. Even a null shader and
// the plain getter are refused.
TEST_P(VisualNodeTest, MainMaterialSettersNeedInitialize)
{
    auto node = zv::NewObject<VisualNode>();
    EXPECT_THROW(node->SetOpacity(0.5f), zv::InvalidOperationException);
    EXPECT_THROW(node->SetColorScale(1.0f, 1.0f, 1.0f, 1.0f), zv::InvalidOperationException);
    EXPECT_THROW(node->SetBlendColor(ColorF()), zv::InvalidOperationException);
    EXPECT_THROW(node->SetTone(zv::ToneF()), zv::InvalidOperationException);
    EXPECT_THROW(node->SetShader(nullptr), zv::InvalidOperationException);
    EXPECT_THROW(node->GetShader(), zv::InvalidOperationException);
}

// Colours are clamped to 0 to 1, scaled by 255 and cut down to a whole byte: 0.5 gives 127.5 and
// is stored as 127, and 0.25 gives 63.75 and is stored as 63. Rounding to the nearest byte would
// fail the table.
TEST_P(VisualNodeTest, ColoursKeepEightBitsAndSaturate)
{
    struct Case
    {
        const char* name;
        ColorF given;
        ColorF stored;
    };
    const Case cases[] = {
        {"half", {0.5f, 0.5f, 0.5f, 1}, {127 / 255.0f, 127 / 255.0f, 127 / 255.0f, 1}},
        {"full and zero", {1, 0, 1, 0}, {1, 0, 1, 0}},
        {"above one", {1.5f, 2, 1, 1}, {1, 1, 1, 1}},
        {"below zero", {-0.5f, 0.25f, 0, 1}, {0, 63 / 255.0f, 0, 1}},
    };
    RefPtr<VisualNode> node = NewVisual(1);
    zv::Material2* main = node->GetMaterialList()->GetMainMaterial();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->SetColorScale(c.given);
        ExpectNear(main->GetColorScale(), c.stored);
        node->SetBlendColor(c.given);
        ExpectNear(main->GetBlendColor(), c.stored);
    }
    // The other forms take the same road; the subset index selects nothing.
    node->SetColorScale(0.5f, 0.5f, 0.5f, 1.0f);
    ExpectNear(main->GetColorScale(), cases[0].stored);
    // Byte colours keep their bytes: 127 stays 127 / 255.
    for (int value = 0; value < 256; ++value) {
        auto byte = static_cast<uint8_t>(value);
        node->SetColorScale(zv::Color(byte, 0, byte, 255));
        ASSERT_NEAR(main->GetColorScale().r, static_cast<float>(value) / 255.0f, 1e-6f) << value;
    }
    node->SetColorScale(zv::Color(255, 0, 127, 255));
    ExpectNear(main->GetColorScale(), ColorF(1, 0, 127 / 255.0f, 1));
    // The casts pick the byte overload, since plain integer literals would not say whether bytes
    // or floats are meant.
    node->SetColorScale(static_cast<uint8_t>(0), static_cast<uint8_t>(255), static_cast<uint8_t>(0),
                        static_cast<uint8_t>(255));
    ExpectNear(main->GetColorScale(), ColorF(0, 1, 0, 1));
    // The main material is green at this point, so white shows that the call reached it in spite
    // of the index. The subset's own material has kept its default throughout.
    node->SetColorScale(ColorF(1, 1, 1, 1), 0);
    ExpectNear(main->GetColorScale(), ColorF(1, 1, 1, 1));
    EXPECT_EQ(node->GetMaterialList()->GetAt(0)->GetColorScale(), ColorF(1, 1, 1, 1));
}

// Opacity and tone are compared exactly, since they do not go through the byte conversion that
// colour scale and blend colour do.
TEST_P(VisualNodeTest, OpacityToneAndShaderStoredUnchanged)
{
    RefPtr<VisualNode> node = NewVisual(1);
    zv::Material2* main = node->GetMaterialList()->GetMainMaterial();
    node->SetOpacity(0.25f);
    EXPECT_EQ(main->GetOpacity(), 0.25f);
    node->SetTone(zv::ToneF(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(main->GetTone(), zv::ToneF(0.1f, 0.2f, 0.3f, 0.4f));
    auto effect = zv::NewObject<zv::Shader>();
    node->SetShader(effect.Get());
    EXPECT_EQ(node->GetShader(), effect.Get());
    EXPECT_EQ(effect->GetReferenceCount(), 2);

    // Each frame's update makes the records the passes read.
    node->UpdateTransformHierarchy(nullptr, 0.0f);
    zv::detail::MaterialInstance& record = node->GetMaterialList()->GetMaterialInstance(0);
    EXPECT_EQ(record.shader, effect.Get());
    EXPECT_EQ(record.colorScale.a, 0.25f);
    // The count falls back to 1 without another update, so the record made above does not keep the
    // shader alive.
    node->SetShader(nullptr);
    EXPECT_EQ(effect->GetReferenceCount(), 1);
}

// Collection visits a parent before its children and siblings in the order they were added. Hiding
// a node skips its whole branch, including a light two levels below, while the sibling stays.
TEST_P(VisualNodeTest, InvisibleParentHidesItsSubtree)
{
    RefPtr<zv::SceneNode> root = NewNode();
    RefPtr<VisualNode> parent = NewVisual(1);
    RefPtr<VisualNode> child = NewVisual(1);
    RefPtr<VisualNode> sibling = NewVisual(1);
    RefPtr<Light> light = NewLight(Vector3());
    root->AddChild(parent.Get());
    parent->AddChild(child.Get());
    child->AddChild(light.Get());
    root->AddChild(sibling.Get());

    // Starts with empty arrays on each call, so results do not pile up, and copies them into
    // vectors that can be compared as a whole.
    auto collect = [&] {
        zv::Array<VisualNode*> nodes;
        zv::Array<Light*> lights;
        root->CollectRenderingNodes(nullptr, &nodes, &lights);
        return std::make_pair(std::vector<VisualNode*>(nodes.begin(), nodes.end()),
                              std::vector<Light*>(lights.begin(), lights.end()));
    };
    using Nodes = std::vector<VisualNode*>;
    EXPECT_EQ(collect().first, (Nodes{parent.Get(), child.Get(), sibling.Get()}));
    EXPECT_EQ(collect().second, std::vector<Light*>{light.Get()});
    parent->SetVisible(false);
    EXPECT_EQ(collect().first, Nodes{sibling.Get()});
    EXPECT_TRUE(collect().second.empty());
    // Showing the parent again brings the child back, since hiding never touched the child's own
    // flag.
    parent->SetVisible(true);
    EXPECT_EQ(collect().first, (Nodes{parent.Get(), child.Get(), sibling.Get()}));
}

// Lights are sorted by priority and then by squared distance. The chosen list has exactly maxCount
// entries, padded with null when there are too few lights: three lights and a limit of 4 leave one
// null at the end.
TEST_P(VisualNodeTest, AffectLightsByPriorityThenDistance)
{
    RefPtr<VisualNode> node = NewVisual(1);
    node->UpdateTransformHierarchy(nullptr, 0.0f);
    // Squared distances 9, 1 and 4 from the node at the origin.
    RefPtr<Light> far = NewLight(Vector3(3, 0, 0));
    RefPtr<Light> near = NewLight(Vector3(0, 1, 0));
    RefPtr<Light> middle = NewLight(Vector3(0, 0, -2));
    struct Case
    {
        int maxCount;
        std::vector<Light*> expected;
    };
    const Case cases[] = {
        {2, {near.Get(), middle.Get()}},
        {4, {near.Get(), middle.Get(), far.Get(), nullptr}},
        {0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxCount);
        zv::Array<Light*> lights;
        // Added out of order on purpose, so that the expected order can come only from sorting.
        for (Light* light : {far.Get(), near.Get(), middle.Get()}) {
            lights.Add(light);
        }
        node->UpdateAffectLights(lights, c.maxCount);
        zv::Array<Light*>* chosen = node->GetAffectLightList();
        EXPECT_EQ(std::vector<Light*>(chosen->begin(), chosen->end()), c.expected);
        // The distance is kept squared, 3 x 3 = 9, and is set even on a light that did not make
        // the list. The array passed in is itself reordered, so callers must not count on its old
        // order.
        EXPECT_EQ(far->GetDistance(), 9.0f);
        EXPECT_EQ(lights.GetAt(0), near.Get());
    }

    // A lower priority goes first whatever the distance.
    far->SetPriority(-1);
    zv::Array<Light*> lights;
    lights.Add(near.Get());
    lights.Add(far.Get());
    node->UpdateAffectLights(lights, 1);
    EXPECT_EQ(node->GetAffectLightList()->GetAt(0), far.Get());

    EXPECT_THROW(node->UpdateAffectLights(lights, -1), zv::ArgumentException);
    // A null entry is refused in the input, even though nulls are used as padding in the result.
    lights.Add(nullptr);
    EXPECT_THROW(node->UpdateAffectLights(lights, 2), zv::ArgumentException);
}

// Logs every subset it is handed, and draws each through the node.
class LoggingPass : public zv::RenderingPass
{
public:
    using RenderingPass::RenderingPass;
    // Hands the subset back to the node without a shader or technique, which lets the test follow
    // a subset from the node to the pass and back.
    void RenderSubset(zv::SceneGraphRenderingContext* context, VisualNode* node, int subsetIndex) override
    {
        subsets.push_back(subsetIndex);
        node->DrawSubsetWithShader(context, subsetIndex, nullptr, nullptr);
    }
    std::vector<int> subsets;
};

// Replaces the drawing step with a log, so the test needs no geometry.
class DrawLog : public VisualNode
{
public:
    void DrawSubset(zv::SceneGraphRenderingContext*, int subsetIndex) override { drawn.push_back(subsetIndex); }
    std::vector<int> drawn;
};

TEST_P(VisualNodeTest, PassSeesEverySubsetInOrder)
{
    auto node = zv::NewObject<DrawLog>();
    node->Initialize(mGraph.Get(), 3);
    auto pass = zv::NewObject<LoggingPass>(mScene.Get());
    zv::SceneGraphRenderingContext* context = mScene->GetRenderingContext();
    // Without a current pass the call must fail before drawing. The logs compared below hold just
    // the two later rounds, so this attempt left no trace in them.
    EXPECT_THROW(node->RenderSubsets(context), zv::InvalidOperationException);
    context->SetCurrentPass(pass.Get());
    node->RenderSubsets(context);
    node->RenderSubsets(context);
    EXPECT_EQ(pass->subsets, (std::vector<int>{0, 1, 2, 0, 1, 2}));
    EXPECT_EQ(node->drawn, pass->subsets);
    // The pass is local to this test while the context belongs to the scene, so it is unset before
    // it goes away.
    context->SetCurrentPass(nullptr);
}

TEST_P(VisualNodeTest, LightLooksAlongItsForwardAxis)
{
    struct Case
    {
        const char* name;
        Vector3 position;
        Vector3 target;
    };
    const Case cases[] = {
        {"origin", {0, 0, 0}, {0, 0, 1}},
        {"moved", {10, 0, 0}, {10, 0, 1}},
    };
    // The fourth component is 0, as this is a direction and moving the light must not change it.
    const zv::Vector4 forward(0, 0, 1, 0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RefPtr<Light> light = NewLight(c.position);
        light->UpdateMatrices(zv::SizeF(800, 600));
        EXPECT_EQ(light->GetDirection().X, forward.X);
        EXPECT_EQ(light->GetDirection().Y, forward.Y);
        EXPECT_EQ(light->GetDirection().Z, forward.Z);
        EXPECT_EQ(light->GetDirection().W, forward.W);
        // An unrotated light looks along +Z, so its target is its position plus one in z. The
        // inverse view is then the plain translation to that position.
        ExpectNear(light->GetViewMatrix(), zv::Matrix::LookAtLH(c.position, c.target, Vector3(0, 1, 0)));
        ExpectNear(light->GetViewMatrixI(), zv::Matrix::Translation(c.position));
        ExpectNear(light->GetViewMatrixT(), zv::Matrix::Transpose(light->GetViewMatrix()));
    }
    RefPtr<Light> light = NewLight(Vector3());
    light->UpdateMatrices(zv::SizeF(800, 600));
    ExpectNear(light->GetViewMatrix(), zv::Matrix::Identity);
}

// The expected field of view stays at 0.7853982 although the angle is set to 1.2, so the angle
// plays no part in the projection. The view size enters through its ratio alone, 800/600.
TEST_P(VisualNodeTest, LightProjectionTakesTheViewAspect)
{
    RefPtr<Light> light = NewLight(Vector3());
    light->SetAngle(1.2f);
    light->UpdateMatrices(zv::SizeF(800, 600));
    const zv::Matrix expected = zv::Matrix::PerspectiveFovLH(0.7853982f, 800.0f / 600.0f, 0.01f, 1000.0f);
    ExpectNear(light->GetProjectionMatrix(), expected);
    // Row scale of x over y is 1 / aspect.
    EXPECT_NEAR(light->GetProjectionMatrix().m11 / light->GetProjectionMatrix().m22, 600.0f / 800.0f, 1e-6f);
    ExpectNear(light->GetViewProjectionMatrix() * light->GetViewProjectionMatrixI(), zv::Matrix::Identity);
    ExpectNear(light->GetProjectionMatrixIT(), zv::Matrix::Transpose(zv::Matrix::Inverse(expected)));

    const zv::Matrix before = light->GetProjectionMatrix();
    // Zero, negative and NaN extents must all be refused. NaN compares false with everything, so a
    // simple test for values at or below zero would let it through.
    for (zv::SizeF bad : {zv::SizeF(0, 600), zv::SizeF(800, -1), zv::SizeF(NAN, 600)}) {
        EXPECT_THROW(light->UpdateMatrices(bad), zv::ArgumentException);
    }
    // Compared exactly, because a refused size must leave the earlier projection untouched.
    EXPECT_EQ(light->GetProjectionMatrix(), before);
}

TEST_P(VisualNodeTest, NewLightDefaults)
{
    // Built without a graph to show that the defaults, identity matrices included, come from the
    // constructor and not from Initialize or a first update.
    Light light;
    EXPECT_EQ(light.GetDiffuse(), ColorF(1, 1, 1, 1));
    EXPECT_EQ(light.GetAmbient(), ColorF(1, 1, 1, 1));
    EXPECT_EQ(light.GetSpecular(), ColorF(1, 1, 1, 1));
    EXPECT_TRUE(light.IsEnabled());
    EXPECT_NEAR(light.GetAngle(), 0.7853982f, 1e-7f);
    EXPECT_EQ(light.GetViewMatrix(), zv::Matrix::Identity);
    EXPECT_EQ(light.GetViewProjectionMatrixIT(), zv::Matrix::Identity);
    // The type is stored as given, here as a plain number cast to the enum.
    light.Initialize(mGraph.Get(), static_cast<zv::LightType>(3));
    EXPECT_EQ(light.GetType(), static_cast<zv::LightType>(3));
}

// Bool runs the suite with false and with true, and ModeName labels the two runs.
INSTANTIATE_TEST_SUITE_P(Modes, VisualNodeTest, ::testing::Bool(), ModeName);

}  // namespace
}  // namespace zvtest
