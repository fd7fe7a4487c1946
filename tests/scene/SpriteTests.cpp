/*
 * Checks how sprites turn a texture, a source rectangle and a size into corners and UVs, which
 * scene graph they join, how they share materials and how their squares reach the driver. The
 * fixture builds a scene manager over a recording device and publishes it process-wide, because
 * the sprite factories look it up there. Geometry tests read the getters straight after the
 * setters. Drawing tests update the graph, render, flush and then read the device's call log. The
 * suites run once for either value of a Bool parameter.
 */
#include "BasicEffectShaderText.h"
#include "MMEFixture.h"
#include "SceneFixture.h"

#include "Base/Exception.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Color.h"
#include "Graphics/PrimitiveRenderer.h"
#include "Graphics/PrimitiveRendererCore.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/SwapChain.h"
#include "Graphics/Texture2D.h"
#include "Graphics/Viewport.h"
#include "Scene/Basic2DSceneGraph.h"
#include "Scene/MMDSceneGraph.h"
#include "Scene/SceneGraphRenderingContext.h"
#include "Scene/Sprite2D.h"
#include "Scene/Sprite3D.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

namespace zvtest {
namespace {

using zv::Rect;
using zv::RefPtr;
using zv::SizeF;
using zv::Sprite;
using zv::Sprite2D;
using zv::Sprite3D;
using zv::SpriteCoord;
using zv::Vector2;
using zv::Vector3;

// The EXPECT form does not stop the test, so one call can report several wrong components. The
// label tells which table row failed.
void ExpectVector(const Vector3& actual, const Vector3& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.X, expected.X) << what;
    EXPECT_FLOAT_EQ(actual.Y, expected.Y) << what;
    EXPECT_FLOAT_EQ(actual.Z, expected.Z) << what;
}

void ExpectVector(const Vector2& actual, const Vector2& expected, const char* what)
{
    EXPECT_FLOAT_EQ(actual.X, expected.X) << what;
    EXPECT_FLOAT_EQ(actual.Y, expected.Y) << what;
}

// A manager with its default graphs on the recording device, published as
// the process-wide one for the factories.
class SpriteTest : public FrontEndTest
{
protected:
    // The order matters: the base makes the graphics and file managers that the config points to,
    // Initialize makes the default graphs, and the manager is published last, when it is ready for
    // the factories.
    void SetUp() override
    {
        // Set ahead of the base SetUp so that the flag is in place while that runs. The virtual
        // call reaches a derived override because SetUp runs after construction is complete.
        mPowerOfTwo = PowerOfTwoTextures();
        FrontEndTest::SetUp();
        zv::SceneGraphManager::ConfigData config;
        config.graphicsManager = mManager.Get();
        config.fileManager = mFiles.Get();
        config.mainViewport = mManager->GetMainViewport();
        mScene = zv::NewObject<zv::SceneGraphManager>(config);
        mScene->Initialize();
        zv::SceneGraphManager::SetInstance(mScene.Get());
    }

    void TearDown() override
    {
        // Unpublished first, so that no factory can find a manager that is being finalized. The
        // scene is then released before the base takes down the graphics manager it was configured
        // with.
        zv::SceneGraphManager::SetInstance(nullptr);
        mScene->Finalize();
        mScene = nullptr;
        FrontEndTest::TearDown();
        // The path stays empty unless WritePng ran, so tests without files remove nothing.
        if (!mDirectory.empty()) {
            // The error_code overload keeps a failed removal from throwing out of the teardown.
            std::error_code error;
            std::filesystem::remove_all(mDirectory, error);
        }
    }

    // Derived fixtures override this to choose the texture mode before the device is set up.
    virtual bool PowerOfTwoTextures() const { return false; }

    // The returned reference is the sole one, which is why the tests below expect a count of 1
    // once no material holds the texture.
    RefPtr<zv::Texture2D> NewTexture(int width, int height)
    {
        auto texture = zv::NewObject<zv::Texture2D>();
        texture->Initialize(mManager.Get(), zv::Size(width, height), zv::TextureFormat::R8G8B8A8, 1);
        return texture;
    }

    std::string WritePng(const char* name, int width, int height)
    {
        // The directory is made on first use and shared by later calls in the same test. The clock
        // ticks in its name keep separate tests and runs apart.
        if (mDirectory.empty()) {
            mDirectory = std::filesystem::temp_directory_path() /
                         ("zvsprite-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
            std::filesystem::create_directories(mDirectory);
        }
        zv::Bitmap bitmap(zv::Size(width, height), zv::PixelFormat::R8G8B8A8);
        bitmap.Clear(zv::Color(10, 20, 30, 255));
        const std::string path = (mDirectory / name).string();
        bitmap.Save(path.c_str());
        return path;
    }

    // Both roots are plain pointers into graphs owned by mScene, so they must not be used after
    // TearDown drops it.
    zv::SceneNode* Root2D() { return mScene->GetDefault2DSceneGraph()->GetRootNode(); }
    zv::SceneNode* Root3D() { return mScene->GetDefault3DSceneGraph()->GetRootNode(); }

    RefPtr<zv::SceneGraphManager> mScene;
    std::filesystem::path mDirectory;
};

// Runs with texture sizes rounded up to powers of two, so the allocated size can exceed the
// requested one.
class PowerOfTwoSpriteTest : public SpriteTest
{
protected:
    bool PowerOfTwoTextures() const override { return true; }
};

// A source rectangle with both extents negative stands for the whole texture, and a size with both
// negative takes the rectangle's extents. UVs are texels over the texture size: for Rect(16, 8,
// 32, 16) on 64 x 32 they run from 16/64 = 0.25 to (16 + 32)/64 = 0.75 across, and from 8/32 =
// 0.25 to (8 + 16)/32 = 0.75 down.
TEST_P(SpriteTest, TwoDimensionalCornersAndUVsFollowTextureRectangleAndSize)
{
    // An explicit size changes the corner but not the UVs. Without a texture the UVs stay at 0 to
    // 1 whatever the rectangle, and the default rectangle gives an empty quad. With a single
    // negative extent the numbers are used as they stand, giving -1/64 across and 10/32 down.
    struct Case
    {
        const char* name;
        bool textured;
        Rect source;
        SizeF size;
        Vector3 lowerRight;
        Vector2 upperLeftUV;
        Vector2 lowerRightUV;
    };
    const Case cases[] = {
        {"defaults", true, Rect(0, 0, -1, -1), SizeF(-1, -1), Vector3(64, 32, 0), Vector2(0, 0), Vector2(1, 1)},
        {"source rectangle", true, Rect(16, 8, 32, 16), SizeF(-1, -1), Vector3(32, 16, 0), Vector2(0.25f, 0.25f),
         Vector2(0.75f, 0.75f)},
        {"explicit size over the rectangle", true, Rect(16, 8, 32, 16), SizeF(100, 50), Vector3(100, 50, 0),
         Vector2(0.25f, 0.25f), Vector2(0.75f, 0.75f)},
        {"one negative extent is no whole texture", true, Rect(0, 0, -1, 10), SizeF(-1, -1), Vector3(-1, 10, 0),
         Vector2(0, 0), Vector2(-1.0f / 64, 10.0f / 32)},
        {"no texture", false, Rect(0, 0, -1, -1), SizeF(-1, -1), Vector3(0, 0, 0), Vector2(0, 0), Vector2(1, 1)},
        {"no texture, a rectangle", false, Rect(16, 8, 32, 16), SizeF(-1, -1), Vector3(32, 16, 0), Vector2(0, 0),
         Vector2(1, 1)},
    };
    // Both sides are powers of two, so the expected UV fractions are exact in binary.
    RefPtr<zv::Texture2D> texture = NewTexture(64, 32);
    for (const Case& c : cases) {
        // A fresh sprite per row keeps one row's rectangle and size from leaking into the next.
        RefPtr<Sprite2D> sprite = Sprite2D::Create(c.textured ? texture.Get() : nullptr);
        sprite->SetSrcRect(c.source);
        sprite->SetSize(c.size);
        // A 2D sprite hangs from its upper-left corner, so that corner stays at the origin and the
        // lower-right one equals the size.
        ExpectVector(sprite->GetUpperLeft(), Vector3(0, 0, 0), c.name);
        ExpectVector(sprite->GetLowerRight(), c.lowerRight, c.name);
        ExpectVector(sprite->GetUpperLeftUV(), c.upperLeftUV, c.name);
        ExpectVector(sprite->GetLowerRightUV(), c.lowerRightUV, c.name);
    }
}

// The two corners are negatives of each other, which is what centres the quad. An inverse plane
// flips the sign of the horizontal axis and keeps the vertical one: PlaneZ starts at x = 1,
// PlaneZInverse at x = -1, both at y = 0.5.
TEST_P(SpriteTest, EachPlaneCentresItsQuadOnTheOrigin)
{
    struct Case
    {
        SpriteCoord coord;
        Vector3 upperLeft;
        Vector3 lowerRight;
    };
    // A 2 x 1 quad: half width 1, half height 0.5.
    const Case cases[] = {
        {SpriteCoord::PlaneX, Vector3(0, 0.5f, 1), Vector3(0, -0.5f, -1)},
        {SpriteCoord::PlaneY, Vector3(-1, 0, -0.5f), Vector3(1, 0, 0.5f)},
        {SpriteCoord::PlaneZ, Vector3(1, 0.5f, 0), Vector3(-1, -0.5f, 0)},
        {SpriteCoord::PlaneXInverse, Vector3(0, 0.5f, -1), Vector3(0, -0.5f, 1)},
        {SpriteCoord::PlaneYInverse, Vector3(1, 0, -0.5f), Vector3(-1, 0, 0.5f)},
        {SpriteCoord::PlaneZInverse, Vector3(-1, 0.5f, 0), Vector3(1, -0.5f, 0)},
    };
    for (const Case& c : cases) {
        // The base class is initialized directly because the test has to choose the plane, whereas
        // Sprite3D::Create settles on one by itself.
        auto sprite = zv::NewObject<Sprite>();
        sprite->Initialize(mScene->GetDefault3DSceneGraph(), c.coord);
        sprite->SetSize(SizeF(2, 1));
        const std::string name = "plane " + std::to_string(static_cast<int>(c.coord));
        ExpectVector(sprite->GetUpperLeft(), c.upperLeft, name.c_str());
        ExpectVector(sprite->GetLowerRight(), c.lowerRight, name.c_str());
    }
    // The factory picks PlaneZInverse, where the left edge has the smaller x, so a 2 x 1 sprite
    // runs from x = -1 to x = 1.
    RefPtr<Sprite3D> sprite = Sprite3D::Create(2, 1);
    EXPECT_EQ(sprite->GetSpriteCoord(), SpriteCoord::PlaneZInverse);
    ExpectVector(sprite->GetUpperLeft(), Vector3(-1, 0.5f, 0), "Sprite3D");
    ExpectVector(sprite->GetLowerRight(), Vector3(1, -0.5f, 0), "Sprite3D");
}

TEST_P(PowerOfTwoSpriteTest, UVsUseTheAllocatedSizeAndCornersTheLogicalOne)
{
    RefPtr<zv::Texture2D> texture = NewTexture(96, 48);
    // Fatal on failure, since the UVs expected below make sense only with this allocation.
    ASSERT_EQ(texture->GetRealSize(), zv::Size(128, 64));
    RefPtr<Sprite2D> sprite = Sprite2D::Create(texture.Get());
    ExpectVector(sprite->GetLowerRight(), Vector3(96, 48, 0), "corner");
    ExpectVector(sprite->GetUpperLeftUV(), Vector2(0, 0), "upper-left UV");
    ExpectVector(sprite->GetLowerRightUV(), Vector2(0.75f, 0.75f), "lower-right UV");
    sprite->SetSrcRect(Rect(32, 16, 32, 16));
    ExpectVector(sprite->GetUpperLeftUV(), Vector2(0.25f, 0.25f), "rectangle's upper-left UV");
    ExpectVector(sprite->GetLowerRightUV(), Vector2(0.5f, 0.5f), "rectangle's lower-right UV");
}

// The coordinate kind picks the root, not the graph passed in. That graph serves to find the
// manager, so a Coord2D sprite given the 3D graph still lands under the 2D root.
TEST_P(SpriteTest, InitializeJoinsTheDefaultGraphOfItsKindWhateverTheOwner)
{
    auto flat = zv::NewObject<Sprite>();
    flat->Initialize(mScene->GetDefault3DSceneGraph(), SpriteCoord::Coord2D);
    auto solid = zv::NewObject<Sprite>();
    solid->Initialize(mScene->GetDefault2DSceneGraph(), SpriteCoord::PlaneY);
    EXPECT_EQ(flat->GetParent(), Root2D());
    EXPECT_EQ(solid->GetParent(), Root3D());
    for (Sprite* sprite : {flat.Get(), solid.Get()}) {
        EXPECT_TRUE(sprite->IsAutoRemove());
        EXPECT_EQ(sprite->GetSubsetCount(), 1);
        // -1 is the starting value of both extents and means that the size is to be taken from the
        // texture.
        EXPECT_EQ(sprite->GetSrcRect().width, -1);
        EXPECT_EQ(sprite->GetSize().width, -1.0f);
        EXPECT_EQ(sprite->GetReferenceCount(), 2) << "this test's and the root's";
    }

    // A graph whose manager has no default graphs: refused, nothing joined.
    zv::SceneGraphManager::ConfigData config;
    config.graphicsManager = mManager.Get();
    // Initialize is left out here, unlike in SetUp, so this manager has no default graphs to
    // offer.
    auto bare = zv::NewObject<zv::SceneGraphManager>(config);
    auto graph = zv::NewObject<BareSceneGraph>();
    graph->CreateCore(bare.Get());
    auto orphan = zv::NewObject<Sprite2D>();
    // The refusal has to come before any state changes, so the sprite keeps no parent and no
    // subsets. Without a subset there is no material to hold a texture, and SetTexture below
    // throws even for null.
    EXPECT_THROW(orphan->Initialize(graph.Get()), zv::InvalidOperationException);
    EXPECT_EQ(orphan->GetParent(), nullptr);
    EXPECT_EQ(orphan->GetSubsetCount(), 0);
    // A null owner is reported as a bad argument, separately from the bad state of a manager
    // without graphs.
    EXPECT_THROW(orphan->Initialize(nullptr), zv::ArgumentException);
    EXPECT_THROW(orphan->SetTexture(nullptr), zv::InvalidOperationException);
}

// The texture belongs to the material of subset 0, while the main material keeps none. The count
// of 2 is this test's reference and the material's.
TEST_P(SpriteTest, TextureSitsOnTheSubsetMaterialAndIsHeld)
{
    RefPtr<zv::Texture2D> texture = NewTexture(8, 4);
    RefPtr<Sprite2D> sprite = Sprite2D::Create(texture.Get());
    EXPECT_EQ(sprite->GetTexture(), texture.Get());
    EXPECT_EQ(sprite->GetMaterialList()->GetAt(0)->GetTexture(), texture.Get());
    EXPECT_EQ(sprite->GetMaterialList()->GetMainMaterial()->GetTexture(), nullptr);
    EXPECT_EQ(texture->GetReferenceCount(), 2);
    sprite->SetTexture(nullptr);
    EXPECT_EQ(sprite->GetTexture(), nullptr);
    EXPECT_EQ(texture->GetReferenceCount(), 1);
    // Corners are worked out from the current texture, so taking it away shrinks the quad to
    // nothing without a SetSize call.
    ExpectVector(sprite->GetLowerRight(), Vector3(0, 0, 0), "no texture, no size");
}

// Sprites of one texture whose materials nothing changed keep one list;
// a change gives the sprite its own copy and leaves the others as they
// were; the last sprite to leave a list lets go of its texture.
TEST_P(SpriteTest, AlikeSpritesShareTheirMaterialsUntilOneChanges)
{
    RefPtr<zv::Texture2D> texture = NewTexture(8, 4);
    RefPtr<zv::Texture2D> other = NewTexture(4, 4);
    RefPtr<Sprite2D> a = Sprite2D::Create(texture.Get());
    RefPtr<Sprite2D> b = Sprite2D::Create(texture.Get());
    RefPtr<Sprite2D> c = Sprite2D::Create(other.Get());
    // Sharing is by texture: a and b have the same one and so the same list, while c draws with
    // another texture and gets another list.
    EXPECT_TRUE(a->IsMaterialListShared());
    EXPECT_EQ(a->GetDrawingMaterialList(), b->GetDrawingMaterialList());
    EXPECT_NE(a->GetDrawingMaterialList(), c->GetDrawingMaterialList());
    EXPECT_EQ(texture->GetReferenceCount(), 2) << "one list holds it for both sprites";

    // The first change to b's materials detaches it from the list it shared with a. The copy
    // carries the texture over, so the texture now has two lists holding it.
    b->SetOpacity(0.25f);
    EXPECT_FALSE(b->IsMaterialListShared());
    EXPECT_NE(a->GetDrawingMaterialList(), b->GetDrawingMaterialList());
    EXPECT_EQ(b->GetDrawingMaterialList()->GetMainMaterial()->GetOpacity(), 0.25f);
    EXPECT_EQ(a->GetDrawingMaterialList()->GetMainMaterial()->GetOpacity(), 1.0f) << "the others keep theirs";
    EXPECT_EQ(b->GetTexture(), texture.Get()) << "the copy keeps the texture";
    // b already owns its list, so changing its texture cannot reach a.
    b->SetTexture(other.Get());
    EXPECT_EQ(b->GetTexture(), other.Get());
    EXPECT_EQ(a->GetTexture(), texture.Get());

    // a is still on the shared list here, so a new texture moves it to the list c uses. b left
    // earlier, which makes a the last sprite on the old list, and that list's hold on the texture
    // ends.
    a->SetTexture(other.Get());
    EXPECT_EQ(a->GetDrawingMaterialList(), c->GetDrawingMaterialList()) << "the other texture's list";
    EXPECT_EQ(texture->GetReferenceCount(), 1) << "the list no sprite draws with went";
    a->SetColorScale(zv::ColorF(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(c->GetDrawingMaterialList()->GetMainMaterial()->GetColorScale(), zv::ColorF(1, 1, 1, 1));
    // Read at run time because several lists hold this texture by now. The test cares about the
    // drop by one.
    const int held = other->GetReferenceCount();
    c = nullptr;
    // Clearing c is not enough: the root still holds the sprite until an update removes it, and
    // its list goes with it.
    mScene->UpdateFrame(0.016f);
    EXPECT_EQ(other->GetReferenceCount(), held - 1) << "the removed sprite's list went with it";
}

// Dropping the last outside reference leaves the sprite in the tree with the root's reference, and
// the next update takes it out. The root has one child before the sprites are made, hence 3 at
// first and index 1 for the survivor.
TEST_P(SpriteTest, ReleasedSpriteLeavesAtTheNextUpdateAndAHeldOneStays)
{
    zv::Basic2DSceneGraph* graph = mScene->GetDefault2DSceneGraph();
    RefPtr<Sprite2D> released = Sprite2D::Create();
    RefPtr<Sprite2D> kept = Sprite2D::Create();
    ASSERT_EQ(Root2D()->GetChildren()->GetCount(), 3);
    released = nullptr;
    EXPECT_EQ(Root2D()->GetChildren()->GetCount(), 3) << "still there until the update";
    graph->UpdateFrame(0.016f);
    ASSERT_EQ(Root2D()->GetChildren()->GetCount(), 2);
    EXPECT_EQ(Root2D()->GetChildren()->GetAt(1), kept.Get());
    // A second update shows that a sprite somebody still holds is not removed later either.
    graph->UpdateFrame(0.016f);
    EXPECT_EQ(Root2D()->GetChildren()->GetCount(), 2);
}

// A file is loaded before a sprite joins the graph, so a failed load leaves the root's children as
// they were.
TEST_P(SpriteTest, FactoriesNeedTheManagerAndLoadFilesAsOneLevelRgba)
{
    const std::string path = WritePng("sprite.png", 6, 3);
    RefPtr<Sprite2D> loaded = Sprite2D::Create(zv::StringRef(path.c_str()));
    ASSERT_NE(loaded->GetTexture(), nullptr);
    auto* texture = static_cast<zv::Texture2D*>(loaded->GetTexture());
    EXPECT_EQ(texture->GetSize(), zv::Size(6, 3));
    EXPECT_EQ(texture->GetFormat(), zv::TextureFormat::R8G8B8A8);
    // The factory gives up its own reference once the material has the texture.
    EXPECT_EQ(texture->GetReferenceCount(), 1) << "the sprite's only";
    ExpectVector(loaded->GetLowerRight(), Vector3(6, 3, 0), "loaded");

    const int children = Root2D()->GetChildren()->GetCount();
    // WritePng made the directory above, so the file is the one missing part of this path.
    const std::string missing = (mDirectory / "missing.png").string();
    EXPECT_THROW(Sprite2D::Create(zv::StringRef(missing.c_str())), zv::FileNotFoundException);
    EXPECT_EQ(Root2D()->GetChildren()->GetCount(), children) << "no sprite made";

    RefPtr<zv::Texture2D> own = NewTexture(4, 4);
    RefPtr<Sprite3D> solid = Sprite3D::Create(3, 5, own.Get());
    EXPECT_EQ(solid->GetParent(), Root3D());
    EXPECT_EQ(solid->GetTexture(), own.Get());
    EXPECT_EQ(solid->GetSize().height, 5.0f);

    // With nothing published the factories must throw instead of making a sprite without a graph.
    // mScene still owns the manager, and TearDown can clear the instance again.
    zv::SceneGraphManager::SetInstance(nullptr);
    EXPECT_THROW(Sprite2D::Create(), zv::InvalidOperationException);
    EXPECT_THROW(Sprite2D::Create(own.Get()), zv::InvalidOperationException);
    EXPECT_THROW(Sprite2D::Create(zv::StringRef(path.c_str())), zv::InvalidOperationException);
    EXPECT_THROW(Sprite3D::Create(), zv::InvalidOperationException);
    EXPECT_THROW(Sprite3D::Create(1, 1, own.Get()), zv::InvalidOperationException);
}

// Both concrete classes must hang directly under Sprite in the type records, and an object must
// report its own class, not the base.
TEST_P(SpriteTest, TypeRecordsChainToTheVisualNode)
{
    zv::tr::TypeInfo* sprite = Sprite::GetClassTypeInfo();
    EXPECT_EQ(sprite->GetName(), zv::String("Sprite"));
    EXPECT_EQ(sprite->GetBaseType(), zv::VisualNode::GetClassTypeInfo());
    for (zv::tr::TypeInfo* record : {Sprite2D::GetClassTypeInfo(), Sprite3D::GetClassTypeInfo()}) {
        EXPECT_EQ(record->GetBaseType(), sprite);
    }
    EXPECT_EQ(Sprite2D::GetClassTypeInfo()->GetName(), zv::String("Sprite2D"));
    EXPECT_EQ(Sprite3D::GetClassTypeInfo()->GetName(), zv::String("Sprite3D"));
    RefPtr<Sprite2D> flat = Sprite2D::Create();
    RefPtr<Sprite3D> solid = Sprite3D::Create();
    EXPECT_EQ(flat->GetThisTypeInfo(), Sprite2D::GetClassTypeInfo());
    EXPECT_EQ(solid->GetThisTypeInfo(), Sprite3D::GetClassTypeInfo());
    // Each class keeps a slot of its own in the object.
    EXPECT_NE(Sprite::GetBindingSlotAddress(static_cast<zv::tr::ReflectionObject*>(flat.Get())),
              Sprite2D::GetBindingSlotAddress(static_cast<zv::tr::ReflectionObject*>(flat.Get())));
}

TEST_P(SpriteTest, OnlySubsetZeroDrawsOneSquare)
{
    zv::SceneGraphRenderingContext* context = mScene->GetRenderingContext();
    // The temporary texture reference ends with this statement, after which the sprite's material
    // keeps the texture alive.
    RefPtr<Sprite2D> sprite = Sprite2D::Create(NewTexture(8, 8).Get());
    zv::detail::PrimitiveRendererCore* core = mManager->GetRenderingContext()->GetPrimitiveRenderer()->GetCore();
    // Indices on either side of 0 are ignored without an error, and no vertices are queued.
    sprite->DrawSubset(context, 1);
    sprite->DrawSubset(context, -1);
    // RunRecorded comes before the counts are read, so that draws the context has merely recorded
    // are carried out first.
    RunRecorded();
    EXPECT_EQ(core->GetPendingVertexCount(), 0);
    sprite->DrawSubset(context, 0);
    RunRecorded();
    // One square is queued as four corners and six indices, that is, two triangles sharing an
    // edge.
    EXPECT_EQ(core->GetPendingVertexCount(), 4);
    EXPECT_EQ(core->GetPendingIndexCount(), 6);
    EXPECT_THROW(sprite->DrawSubset(nullptr, 0), zv::InvalidOperationException);
    // Sends the waiting square on, so that nothing is left pending when the fixture is taken down.
    mManager->GetRenderingContext()->Flush();
    RunRecorded();
}

// The graphs' basic effect as a compiler makes it: its eight variables and
// technique MainDraw with pass P0.
class BasicEffectSpriteTest : public SpriteTest
{
protected:
    // The hook must be set before SpriteTest::SetUp, which creates the device and then the graphs
    // that use this effect. Set later, it would miss the device.
    void SetUp() override
    {
        mPrepareDevice = [](RecordingGraphicsDevice* device) {
            EffectDescription effect;
            const auto vector = Desc(zv::ShaderVariableType::Vector);
            effect.variables = {
                {"gWorldMatrix", "WORLD", MatrixDesc(), {}},
                {"g2DProjMatrix", "VIEWPROJECTION", MatrixDesc(), {}},
                {"gViewportSize", "VIEWPORTPIXELSIZE", Desc(zv::ShaderVariableType::Vector, 1, 2), {}},
                {"gOpacity", "OPACITY", FloatDesc(), {}},
                {"gColorScale", "COLORSCALE", vector, {}},
                {"gBlendColor", "BLENDCOLOR", vector, {}},
                {"gTone", "TONE", vector, {}},
                {"gMaterialTexture", "MATERIALTEXTURE", TextureDesc(), {}},
            };
            effect.techniques = {{"MainDraw", {"P0"}}};
            // The effect is registered under the shader text itself. The explicit size makes the
            // string cover exactly that many bytes.
            device->AddEffect(std::string(zv::detail::BasicEffectShaderText, zv::detail::BasicEffectShaderTextSize),
                              effect);
        };
        SpriteTest::SetUp();
    }
};

TEST_P(BasicEffectSpriteTest, BothSpritesAreDrawnBeforeTheFramesPresent)
{
    RefPtr<zv::Texture2D> texture = NewTexture(16, 8);
    RefPtr<Sprite2D> first = Sprite2D::Create(texture.Get());
    RefPtr<Sprite2D> second = Sprite2D::Create(texture.Get());
    // The sprites are 16 wide and 8 apart, so they overlap by half.
    first->SetPosition(Vector3(100, 50, 0));
    second->SetPosition(Vector3(108, 50, 0));
    RefPtr<Sprite2D> hidden = Sprite2D::Create(texture.Get());
    hidden->SetVisible(false);
    mScene->GetDefault2DSceneGraph()->UpdateFrame(0.016f);
    RunRecorded();
    // Drops the calls made during setup and update, leaving the log to the frame below.
    Device()->ClearCalls();

    mManager->GetMainViewport()->Render();
    mManager->GetRenderingContext()->Flush();
    // Present comes after the flush, which pushes out squares still waiting to be batched. Both
    // belong to the log that RunRecorded completes.
    mManager->GetMainSwapChain()->Present();
    RunRecorded();
    std::vector<std::string> calls;
    for (const DriverCall& call : Device()->GetCalls()) {
        // The log is cut down to three kinds of call so that their relative order can be read.
        // Arguments are kept just for the pass, whose name is checked below.
        if (call.name == "ShaderPass.Apply" || call.name == "Renderer.DrawPrimitiveIndexed" ||
            call.name == "SwapChain.Present") {
            calls.push_back(call.name + (call.name == "ShaderPass.Apply" ? "(" + call.arguments + ")" : ""));
        }
    }
    // Each sprite draws its square with the basic effect's pass before the
    // frame is presented.
    ASSERT_GE(calls.size(), 3u);
    EXPECT_EQ(calls.back(), "SwapChain.Present");
    // Squares are counted instead of draws, because sprites that look alike may be merged into one
    // call: a primitive count of 4 gives 2 squares.
    int squares = 0;
    for (const DriverCall& call : Device()->GetCalls("Renderer.DrawPrimitiveIndexed")) {
        // The primitive count ends the arguments: two triangles a square.
        squares += std::stoi(call.arguments.substr(call.arguments.rfind(' ') + 1)) / 2;
    }
    EXPECT_EQ(squares, 2) << "the two sprites; the hidden one draws nothing";
    EXPECT_EQ(calls[0], "ShaderPass.Apply(P0)");
}

// The squares of each indexed draw of one frame, in order.
std::vector<int> SquaresPerDraw(RecordingGraphicsDevice* device)
{
    // The primitive count is the text after the last space, at two triangles a square: 8 gives 4.
    // If there is no space, rfind returns npos, npos + 1 wraps to 0 and the whole text is parsed.
    std::vector<int> squares;
    for (const DriverCall& call : device->GetCalls("Renderer.DrawPrimitiveIndexed")) {
        squares.push_back(std::stoi(call.arguments.substr(call.arguments.rfind(' ') + 1)) / 2);
    }
    return squares;
}

// Merging may join neighbours in drawing order but must not reorder them. The pair after the other
// texture therefore stays apart from the first three, although it looks the same.
TEST_P(BasicEffectSpriteTest, NeighboursThatDrawAlikeShareADrawInTheirOrder)
{
    RefPtr<zv::Texture2D> texture = NewTexture(16, 8);
    RefPtr<zv::Texture2D> other = NewTexture(8, 8);
    std::vector<RefPtr<Sprite2D>> sprites;
    // Three alike, one of another texture, two alike again; then one with
    // another colour scale and one of priority 1, which is drawn first and
    // so joins the first three.
    for (zv::Texture2D* t : {texture.Get(), texture.Get(), texture.Get(), other.Get(), texture.Get(), texture.Get()}) {
        // The vector holds a reference to each sprite, without which the update in frame would
        // remove them.
        sprites.push_back(Sprite2D::Create(t));
        sprites.back()->SetPosition(Vector3(float(sprites.size()) * 4.0f, 2.0f, 0.0f));
    }
    sprites.push_back(Sprite2D::Create(texture.Get()));
    sprites.back()->SetColorScale(zv::ColorF(1.0f, 0.5f, 1.0f, 1.0f));
    sprites.push_back(Sprite2D::Create(texture.Get()));
    sprites.back()->SetPriority(1);
    // Updates, clears the log and then renders, so the result describes that frame's draws alone.
    // The update comes first so that new priorities and colours are taken in.
    const auto frame = [&] {
        mScene->GetDefault2DSceneGraph()->UpdateFrame(0.016f);
        RunRecorded();
        Device()->ClearCalls();
        mManager->GetMainViewport()->Render();
        mManager->GetRenderingContext()->Flush();
        RunRecorded();
        return SquaresPerDraw(Device());
    };
    // The viewport's own blit draws no indexed squares.
    EXPECT_EQ(frame(), (std::vector<int>{4, 1, 2, 1}));
    // With batching off the same eight squares come out one by one: 4 + 1 + 2 + 1 = 8, so batching
    // lost none.
    mScene->SetNodeBatchingEnabled(false);
    EXPECT_EQ(frame(), (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 1}));
}

// A suite has to be instantiated for its own fixture class. Deriving from SpriteTest does not
// bring in SpriteTest's cases, and leaving out a line here would leave that fixture's tests
// without parameters to run with.
INSTANTIATE_TEST_SUITE_P(Modes, BasicEffectSpriteTest, ::testing::Bool(), ModeName);
INSTANTIATE_TEST_SUITE_P(Modes, SpriteTest, ::testing::Bool(), ModeName);
INSTANTIATE_TEST_SUITE_P(Modes, PowerOfTwoSpriteTest, ::testing::Bool(), ModeName);

}  // namespace
}  // namespace zvtest
