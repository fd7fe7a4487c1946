/*
 * Tests how a viewport fits one size into another, how it keeps its two layer targets, and in what
 * order it runs layers and image effects. The plain tests use static calls or freshly made
 * objects, while those on ViewportTest take the main viewport of the fixture's manager and read
 * the device's record of calls. Small layer and effect classes note the target pointers they
 * receive, and a test compares these with pointers fetched before Render. That order matters,
 * because an effect leaves the primary and secondary targets exchanged.
 */
#include "Base/Exception.h"
#include "FrontEndFixture.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/IContext.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/SwapChain.h"
#include "Graphics/Viewport.h"

#include <vector>

namespace {

using zv::RefPtr;
using zv::RenderTarget;
using zv::Size;

class CountingLayer : public zv::ViewportLayer
{
public:
    void Render(RenderTarget* target) override { targets.push_back(target); }
    // Bare pointers kept for comparison; the length of the vector also tells how often the layer
    // was rendered.
    std::vector<RenderTarget*> targets;
};

// Records the pair of targets it was given.
class TestEffect : public zv::ImageEffect
{
public:
    void OnRender(zv::RenderingContext*, RenderTarget* source, RenderTarget* destination) override
    {
        // The parameters hide the fields of the same name, so this-> is needed to reach the
        // fields.
        this->source = source;
        this->destination = destination;
    }
    RenderTarget* source = nullptr;
    RenderTarget* destination = nullptr;
};

// The scale is the smaller of the two side ratios, and the space left over is split evenly. For
// 640 x 480 in 1920 x 1080 the ratios are 3 and 2.25, so the scale is 2.25, the image is 1440 wide
// and x is (1920 - 1440) / 2 = 240.
TEST(ViewportFit, KeepsTheAspectRatioAndCentres)
{
    struct Case
    {
        Size source;
        Size destination;
        float scale;
        float x;
        float y;
    };
    const Case cases[] = {
        {Size(640, 480), Size(640, 480), 1.0f, 0.0f, 0.0f},
        {Size(640, 480), Size(1280, 480), 1.0f, 320.0f, 0.0f},
        {Size(640, 480), Size(640, 960), 1.0f, 0.0f, 240.0f},
        {Size(640, 480), Size(1920, 1080), 2.25f, 240.0f, 0.0f},
        {Size(640, 480), Size(320, 480), 0.5f, 0.0f, 120.0f},
    };
    for (const Case& c : cases) {
        const zv::Matrix m = zv::Viewport::MakeFitTransform(c.source, c.destination);
        SCOPED_TRACE(::testing::Message() << c.destination.width << " x " << c.destination.height);
        EXPECT_FLOAT_EQ(m.m11, c.scale);
        EXPECT_FLOAT_EQ(m.m22, c.scale);
        EXPECT_FLOAT_EQ(m.m33, 1.0f);
        // The offset sits in the fourth row of the matrix and counts destination pixels, so the
        // scale is not applied to it again.
        EXPECT_FLOAT_EQ(m.m41, c.x);
        EXPECT_FLOAT_EQ(m.m42, c.y);
        EXPECT_FLOAT_EQ(m.m43, 0.0f);
    }
}

TEST(ViewportLayerDeathTest, ALayerWithoutOwnerHasNoSize)
{
    RefPtr<CountingLayer> layer = zv::NewObject<CountingLayer>();
    EXPECT_DEBUG_DEATH(layer->GetSize(), "mOwner != nullptr");
}

// With NDEBUG defined, EXPECT_DEBUG_DEATH simply runs its statement in this process, so there the
// last two checks show that the refused calls left the state alone. In debug builds the statement
// dies in a child process and cannot touch this context.
TEST(ContextDeathTest, ProgrammingErrorsStopDebugBuildsAndChangeNothing)
{
    RefPtr<zv::RenderingContext> context = zv::NewObject<zv::RenderingContext>();
    EXPECT_DEBUG_DEATH(context->Initialize(nullptr), "manager != nullptr");
    EXPECT_DEBUG_DEATH(context->SetBlendMode(7), "index < BlendPresetCount");
    EXPECT_DEBUG_DEATH(context->SetBlendMode(-1), "index >= 0");
    EXPECT_TRUE(context->GetRenderState() == zv::RenderState::Default);
    EXPECT_EQ(context->GetModifiedFlags(), zv::detail::ContextStateFlags::None);
}

class ViewportTest : public zvtest::FrontEndTest
{
protected:
    zv::Viewport* Main() const { return mManager->GetMainViewport(); }
};

TEST_P(ViewportTest, LayerTargetsFollowTheBackBufferOnce)
{
    zv::Viewport* viewport = Main();
    EXPECT_EQ(zv::Viewport::GetMainViewport(), viewport);
    RenderTarget* primary = viewport->GetPrimaryLayerTarget();
    RenderTarget* secondary = viewport->GetSecondaryLayerTarget();
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->GetSize(), Size(64, 48));
    EXPECT_EQ(primary->GetFormat(), zv::TextureFormat::R8G8B8X8);
    // A render without layers or effects must neither recreate the targets nor exchange them.
    viewport->Render();
    EXPECT_EQ(viewport->GetPrimaryLayerTarget(), primary);
    EXPECT_EQ(viewport->GetSecondaryLayerTarget(), secondary);

    mManager->GetMainSwapChain()->Resize(Size(100, 50));
    EXPECT_EQ(viewport->GetSize(), Size(100, 50));
    // Cleared after the resize, so the two creations counted below belong to Render: one for each
    // layer target.
    Device()->ClearCalls();
    viewport->Render();
    EXPECT_EQ(Device()->GetCalls("Device.CreateRenderTarget").size(), 2u);
    RenderTarget* resized = viewport->GetPrimaryLayerTarget();
    EXPECT_EQ(resized->GetSize(), Size(100, 50));
    EXPECT_EQ(viewport->GetSecondaryLayerTarget()->GetSize(), Size(100, 50));
    viewport->Render();
    EXPECT_EQ(viewport->GetPrimaryLayerTarget(), resized);
    // Still two, because the second render at an unchanged size created nothing.
    EXPECT_EQ(Device()->GetCalls("Device.CreateRenderTarget").size(), 2u);
}

TEST_P(ViewportTest, LayersDrawInOrderAndEffectsExchangeTheTargets)
{
    zv::Viewport* viewport = Main();
    RefPtr<CountingLayer> first = zv::NewObject<CountingLayer>();
    RefPtr<CountingLayer> second = zv::NewObject<CountingLayer>();
    RefPtr<TestEffect> effect = zv::NewObject<TestEffect>();
    viewport->AddViewportLayer(first.Get());
    viewport->AddViewportLayer(second.Get());
    EXPECT_EQ(first->GetOwner(), viewport);
    EXPECT_EQ(first->GetSize(), Size(64, 48));
    first->GetImageEffects()->Add(effect.Get());
    RenderTarget* primary = viewport->GetPrimaryLayerTarget();
    RenderTarget* secondary = viewport->GetSecondaryLayerTarget();

    viewport->Render();
    EXPECT_EQ(first->targets, std::vector<RenderTarget*>{primary});
    EXPECT_EQ(effect->source, primary);
    EXPECT_EQ(effect->destination, secondary);
    EXPECT_EQ(second->targets, std::vector<RenderTarget*>{secondary}) << "the effect's result is the primary target";
    // One effect means one exchange, and it outlasts the render: nothing swaps the pair back at
    // the end.
    EXPECT_EQ(viewport->GetPrimaryLayerTarget(), secondary);
    EXPECT_EQ(viewport->GetSecondaryLayerTarget(), primary);

    RefPtr<CountingLayer> stranger = zv::NewObject<CountingLayer>();
    // Removing a layer that was never added does not raise.
    viewport->RemoveViewportLayer(stranger.Get());
    EXPECT_EQ(stranger->GetOwner(), nullptr);
    // The layer is still attached here, so even its own viewport refuses it a second time.
    EXPECT_THROW(viewport->AddViewportLayer(first.Get()), zv::ArgumentException) << "a layer has one owner";
    EXPECT_THROW(viewport->AddViewportLayer(nullptr), zv::ArgumentException);
    viewport->RemoveViewportLayer(first.Get());
    viewport->RemoveViewportLayer(second.Get());
    EXPECT_EQ(first->GetOwner(), nullptr);
    // Zero also shows that the two refused additions left nothing in the list.
    EXPECT_EQ(viewport->GetViewportLayerCount(), 0);
}

// Runs the fixture's tests once with false and once with true as the parameter.
INSTANTIATE_TEST_SUITE_P(Modes, ViewportTest, ::testing::Bool(), zvtest::ModeName);

}  // namespace
