/*
 * Drives the sprite renderer against a device that records its calls, then reads back the draws,
 * textures and vertices. A request adds a pending sprite; a flush sorts the pending ones, writes
 * four vertices for each and issues one indexed draw per run of equal texture and state. In
 * threaded mode a call is only recorded at first, so the tests run the recorded commands before
 * they look at the result. Most tests run both without and with a rendering thread, and a separate
 * fixture changes the device in immediate mode.
 */
#include "Base/Exception.h"
#include "FrontEndFixture.h"
#include "Graphics/ColorF.h"
#include "Graphics/CompilationException.h"
#include "Graphics/Device/IIndexBuffer.h"
#include "Graphics/Device/IRenderer.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/RenderState.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/SpriteRenderer.h"
#include "Graphics/SpriteRendererImpl.h"
#include "Graphics/Texture2D.h"
#include "Math/Matrix.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"
#include "SpriteRendererShaderText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zv::ColorF;
using zv::RectF;
using zv::RefPtr;
using zv::SpriteCoord;
using zv::SpriteRenderer;
using zv::SpriteRendererImpl;
using zv::Vector2;
using zv::Vector3;

using Vertex = SpriteRendererImpl::BatchSpriteVertex;

// The text is also the key under which AddEffect files a description, so a test that swaps the
// sprite effect has to use exactly this string.
std::string SpriteShaderText()
{
    return std::string(zv::detail::SpriteRendererShaderText, zv::detail::SpriteRendererShaderTextSize);
}

// What the device reports for the sprite shader instead of compiling it. The single technique has
// a single pass, so a batch costs one ShaderPass.Apply and a test can count batches by it.
zvtest::EffectDescription SpriteEffect()
{
    zvtest::EffectDescription effect;
    effect.variables = {
        {"gViewProjMatrix", "", {zv::ShaderVariableType::Matrix, 4, 4, 0}, {}},
        {"gViewportSize", "", {zv::ShaderVariableType::Vector, 1, 2, 0}, {}},
        {"gMaterialTexture", "", {zv::ShaderVariableType::DeviceTexture, 0, 0, 0}, {}},
    };
    effect.techniques = {{"MainDraw", {"P0"}}};
    return effect;
}

// The range of one indexed draw. A sprite takes six indices and two triangles, so a batch that
// starts at the third drawn sprite and holds two of them is {12, 4}.
struct Draw
{
    int startIndex;
    int primitiveCount;
    bool operator==(const Draw& other) const
    {
        return startIndex == other.startIndex && primitiveCount == other.primitiveCount;
    }
};

std::ostream& operator<<(std::ostream& out, const Draw& draw)
{
    return out << "{" << draw.startIndex << ", " << draw.primitiveCount << "}";
}

// Power-of-two textures, so that a texture's real size can exceed its size.
class SpriteRendererTest : public zvtest::FrontEndTest
{
protected:
    void SetUp() override
    {
        mPowerOfTwo = true;
        FrontEndTest::SetUp();
        Device()->AddEffect(SpriteShaderText(), SpriteEffect());
        // Comes after AddEffect, as the renderer asks the device for its shader when it is
        // created.
        mRenderer = SpriteRenderer::Create(mManager.Get(), 16);
    }
    void TearDown() override
    {
        mRenderer = nullptr;
        FrontEndTest::TearDown();
    }

    // In threaded mode its state lags behind the calls until RunRecorded has run them.
    SpriteRendererImpl* Impl() const { return mRenderer->GetImpl(); }

    // Flushes and runs what was recorded; the draws of that flush.
    std::vector<Draw> FlushDraws()
    {
        // Cleared first, so that the calls a test reads afterwards, textures and passes included,
        // belong to this flush alone.
        Device()->ClearCalls();
        mRenderer->Flush();
        RunRecorded();
        std::vector<Draw> draws;
        for (const zvtest::DriverCall& call : Device()->GetCalls("Renderer.DrawPrimitiveIndexed")) {
            // The arguments are one comma-separated text: vertex buffer, index buffer, type, start
            // index, primitive count. std::stoi skips a blank after a comma.
            std::istringstream in(call.arguments);
            std::string vertexBuffer, indexBuffer, type, start, count;
            std::getline(in, vertexBuffer, ',');
            std::getline(in, indexBuffer, ',');
            std::getline(in, type, ',');
            std::getline(in, start, ',');
            std::getline(in, count, ',');
            EXPECT_EQ(std::stoi(type), static_cast<int>(zv::PrimitiveType::TriangleList));
            draws.push_back({std::stoi(start), std::stoi(count)});
        }
        return draws;
    }

    // The vertices of the last flush, in drawing order.
    std::vector<Vertex> DrawnVertices(int spriteCount)
    {
        // Reads the buffer the flush filled, four vertices to a sprite. Nothing here checks
        // spriteCount, so it has to be the number of sprites that flush drew.
        auto* bytes = static_cast<const Vertex*>(Impl()->GetVertexBuffer()->Lock());
        std::vector<Vertex> vertices(bytes, bytes + spriteCount * 4);
        Impl()->GetVertexBuffer()->Unlock();
        return vertices;
    }

    // The textures given to "gMaterialTexture", one per batch.
    std::vector<std::string> BatchTextures()
    {
        std::vector<std::string> textures;
        for (const zvtest::DriverCall& call : Device()->GetCalls("ShaderVariable.SetTexture")) {
            textures.push_back(call.arguments.substr(call.arguments.find(", ") + 2));
        }
        return textures;
    }

    static std::string Text(const void* pointer)
    {
        std::ostringstream out;
        out << pointer;
        return out.str();
    }

    // A sprite whose left edge tells it apart: x = 10 × id.
    void Request(int id, float depth, zv::Texture* texture)
    {
        // The center is zero, so corner 0 lies at the position itself and DrawnIds can recover the
        // id from it. The depth goes in as z, which the PositionZ basis takes as it is.
        mRenderer->DrawRequest2D(Vector3(10.0f * id, 0.0f, depth), Vector3(), Vector2(4.0f, 4.0f), texture,
                                 RectF(0, 0, 4, 4), nullptr);
    }

    // The ids of the drawn sprites, in drawing order.
    std::vector<int> DrawnIds(int spriteCount)
    {
        std::vector<int> ids;
        const std::vector<Vertex> vertices = DrawnVertices(spriteCount);
        for (int k = 0; k < spriteCount; ++k) {
            // Corner 0 is the first of a sprite's four vertices: an x of 30 gives id 3. Rounding
            // keeps a value just under 3 from becoming 2.
            ids.push_back(static_cast<int>(std::lround(vertices[k * 4].Position.X / 10.0f)));
        }
        return ids;
    }

    RefPtr<SpriteRenderer> mRenderer;
};

// Submits sprites under each mode from 0 to 7 and compares the ids in drawing order. The modes are
// combined bits: 1 draws the greater depth first, 2 the smaller, and 4 puts the depth, if one of
// those is set, ahead of the texture. With both depth bits set, as in 3 and 7, bit 1 wins.
TEST_P(SpriteRendererTest, SortModesOrderByDepthAndTextureIdentity)
{
    RefPtr<zv::Texture2D> first = zv::Texture2D::Create(8, 8);
    RefPtr<zv::Texture2D> second = zv::Texture2D::Create(8, 8);
    // Textures sort by address: lo before hi.
    const bool firstIsLower = std::less<const void*>()(first->GetDeviceObject(), second->GetDeviceObject());
    // Which texture lies lower in memory is up to the allocator, so the cases speak of low and
    // high only. std::less gives a total order on unrelated pointers, which the plain operator
    // does not promise.
    zv::Texture2D* lo = firstIsLower ? first.Get() : second.Get();
    zv::Texture2D* hi = firstIsLower ? second.Get() : first.Get();
    const float nan = std::numeric_limits<float>::quiet_NaN();

    struct Sprite
    {
        float depth;
        bool high;
    };
    struct Case
    {
        int mode;
        std::vector<Sprite> sprites;
        std::vector<int> expected;
    };
    // Mode 1 draws the low texture first, sprite 2 (depth 2) before 3 (depth 1), then the high
    // one, sprite 1 (depth 3) before 0 (depth 1). Mode 6 starts with depth 1, where the low
    // texture puts 3 before 0, then draws 2 and 1.
    const std::vector<Sprite> mixed = {{1, true}, {3, true}, {2, false}, {1, false}};
    const Case cases[] = {
        // Texture with a depth order: the depth first, the texture between
        // equal depths.
        {5, {{1, true}, {3, true}, {2, false}, {3, false}}, {3, 1, 2, 0}},
        {7, {{1, true}, {3, true}, {2, false}, {3, false}}, {3, 1, 2, 0}},
        {6, mixed, {3, 0, 2, 1}},
        // Depth without Texture: the texture first.
        {1, mixed, {2, 3, 1, 0}},
        {3, mixed, {2, 3, 1, 0}},
        {2, mixed, {3, 2, 0, 1}},
        // No depth order: submission order.
        {4, mixed, {0, 1, 2, 3}},
        {0, mixed, {0, 1, 2, 3}},
        // Ties keep submission order.
        {5, {{2, false}, {5, false}, {2, false}, {2, false}}, {1, 0, 2, 3}},
        // NaN sorts below every number.
        {5, {{nan, false}, {1, false}, {nan, false}, {3, false}}, {3, 1, 0, 2}},
        {6, {{nan, false}, {1, false}, {nan, false}, {3, false}}, {0, 2, 1, 3}},
    };
    for (const Case& c : cases) {
        // The basis has to be set before the requests, because a sprite's depth is worked out when
        // its request runs, not at the flush.
        mRenderer->SetSortMode(c.mode, zv::SpriteSortDepthBasis::PositionZ);
        for (size_t i = 0; i < c.sprites.size(); ++i) {
            Request(static_cast<int>(i), c.sprites[i].depth, c.sprites[i].high ? hi : lo);
        }
        FlushDraws();
        EXPECT_EQ(DrawnIds(static_cast<int>(c.sprites.size())), c.expected) << "sort mode " << c.mode;
    }
}

// A run ends where the texture changes, even if the same texture returns later: Texture without a
// depth order does not move sprite 3 up to 0 and 1. The start index is six times the number of
// sprites before the run, so b begins at 2 × 6 = 12, the second run of a at 18 and the sprite
// without a texture at 24.
TEST_P(SpriteRendererTest, RunsOfOneTextureAndStateAreOneDrawFromTheirFirstIndex)
{
    RefPtr<zv::Texture2D> a = zv::Texture2D::Create(8, 8);
    RefPtr<zv::Texture2D> b = zv::Texture2D::Create(8, 8);
    mRenderer->SetSortMode(zv::SpriteSortMode::Texture, zv::SpriteSortDepthBasis::PositionZ);
    Request(0, 0, a.Get());
    Request(1, 0, a.Get());
    Request(2, 0, b.Get());
    Request(3, 0, a.Get());
    Request(4, 0, nullptr);
    EXPECT_EQ(FlushDraws(), (std::vector<Draw>{{0, 4}, {12, 2}, {18, 2}, {24, 2}}));
    const std::string dummy = Text(mManager->GetDummyTexture());
    EXPECT_EQ(BatchTextures(), (std::vector<std::string>{Text(a->GetDeviceObject()), Text(b->GetDeviceObject()),
                                                         Text(a->GetDeviceObject()), dummy}));
    EXPECT_EQ(Device()->GetCalls("ShaderPass.Apply").size(), 4u);
    ASSERT_EQ(Device()->GetCalls("ShaderVariable.SetMatrix").size(), 1u) << "once per flush";

    EXPECT_TRUE(FlushDraws().empty()) << "a flush without sprites draws nothing";
    EXPECT_TRUE(Device()->GetCalls("ShaderVariable.SetMatrix").empty());
}

// The renderer lists each distinct state once, and sprites refer to it by index. Setting alpha a
// second time finds the first entry, so sprites 0 and 2 form one draw of four triangles and sprite
// 1 follows at index 12.
TEST_P(SpriteRendererTest, AnEqualRenderStateIsReusedAndAFlushReturnsToTheDefault)
{
    zv::RenderState alpha;
    alpha.AlphaBlendEnabled = true;
    zv::RenderState culled;
    culled.Culling = zv::CullingMode::None;
    mRenderer->SetRenderState(alpha);
    Request(0, 1, nullptr);
    mRenderer->SetRenderState(culled);
    Request(1, 1, nullptr);
    mRenderer->SetRenderState(alpha);
    Request(2, 1, nullptr);
    // The state's index sorts before the depth: 0 and 2 share one.
    EXPECT_EQ(FlushDraws(), (std::vector<Draw>{{0, 4}, {12, 2}}));
    EXPECT_EQ(DrawnIds(3), (std::vector<int>{0, 2, 1}));
    zv::Driver::IRenderer* renderer = Device()->GetRenderer();
    EXPECT_TRUE(renderer->GetRequestedRenderState() == culled) << "the last batch's state stays requested";
    // The states of the flushed sprites are gone; the one left is the default.
    EXPECT_EQ(Impl()->GetRenderStateCount(), 1);

    // No sprite has used this choice yet, so it has to survive the empty flush: the default and
    // culled make two.
    mRenderer->SetRenderState(culled);
    FlushDraws();
    EXPECT_EQ(Impl()->GetRenderStateCount(), 2) << "a flush without sprites keeps the states";

    Request(0, 1, nullptr);
    EXPECT_EQ(FlushDraws().size(), 1u);
    EXPECT_TRUE(renderer->GetRequestedRenderState() == culled);
    Request(0, 1, nullptr);
    FlushDraws();
    EXPECT_TRUE(renderer->GetRequestedRenderState() == zv::RenderState::Default)
        << "after a flush, sprites take the default state";
}

// The capacity limits the pending sprites, not the total: a third request into two fails, while
// after a flush two more fit. Without a thread the failure comes out of the request itself; with
// one it is kept until the caller asks for it.
TEST_P(SpriteRendererTest, ARequestBeyondTheCapacityFailsAndKeepsThePendingSprites)
{
    mRenderer = SpriteRenderer::Create(mManager.Get(), 2);
    Request(0, 0, nullptr);
    Request(1, 0, nullptr);
    if (Threaded()) {
        // Recorded at once; raised at the hand-over, after which the thread
        // runs nothing more.
        Request(2, 0, nullptr);
        RunRecorded();
        EXPECT_THROW(mManager->GetRenderingThread()->RethrowFailure(), zv::InvalidOperationException);
        EXPECT_EQ(Impl()->GetSpriteCount(), 2) << "the pending sprites stay";
        return;
    }
    try {
        Request(2, 0, nullptr);
        ADD_FAILURE() << "a third sprite fitted into two";
    } catch (const zv::InvalidOperationException& e) {
        EXPECT_STREQ(e.GetMessage(), zv::InvalidOperationException().GetMessage()) << "the built-in text alone";
    }
    EXPECT_EQ(Impl()->GetSpriteCount(), 2);
    EXPECT_EQ(FlushDraws(), (std::vector<Draw>{{0, 4}}));
    Request(3, 0, nullptr);
    Request(4, 0, nullptr);
    EXPECT_EQ(FlushDraws(), (std::vector<Draw>{{0, 4}}));
}

// Coordinates divide by the stored size, not by the size asked for: 32 / 64 = 0.5, where 32 / 40
// would give 0.8 and reach beyond the 40 texels of the picture.
TEST_P(SpriteRendererTest, TextureCoordinatesFollowTheRealSize)
{
    // 40 × 40 is stored at 64 × 64.
    RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(40, 40);
    ASSERT_EQ(texture->GetRealSize(), zv::Size(64, 64));
    mRenderer->DrawRequest2D(Vector3(), Vector3(), Vector2(32, 32), texture.Get(), RectF(0, 0, 32, 32), nullptr);
    // The rectangle is x, y, width, height: u runs from 16 / 64 = 0.25 to (16 + 16) / 64 = 0.5, v
    // from 32 / 64 = 0.5 to (32 + 32) / 64 = 1.
    mRenderer->DrawRequest2D(Vector3(), Vector3(), Vector2(32, 32), texture.Get(), RectF(16, 32, 16, 32), nullptr);
    mRenderer->DrawRequest2D(Vector3(), Vector3(), Vector2(32, 32), nullptr, RectF(5, 5, 5, 5), nullptr);
    mRenderer->SetSortMode(zv::SpriteSortMode::Texture, zv::SpriteSortDepthBasis::PositionZ);
    FlushDraws();
    const std::vector<Vertex> v = DrawnVertices(3);
    const Vector2 expected[3][4] = {
        {{0, 0}, {0.5f, 0}, {0, 0.5f}, {0.5f, 0.5f}},
        {{0.25f, 0.5f}, {0.5f, 0.5f}, {0.25f, 1}, {0.5f, 1}},
        // No texture: the whole dummy texture.
        {{0, 0}, {1, 0}, {0, 1}, {1, 1}},
    };
    for (int s = 0; s < 3; ++s) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_FLOAT_EQ(v[s * 4 + k].TexUV.X, expected[s][k].X) << "sprite " << s << " corner " << k;
            EXPECT_FLOAT_EQ(v[s * 4 + k].TexUV.Y, expected[s][k].Y) << "sprite " << s << " corner " << k;
            EXPECT_TRUE(v[s * 4 + k].Color == ColorF(1, 1, 1, 1)) << "no colour table: white";
        }
    }
}

// A plane sprite has its corners at plus or minus half the size around the position, while a flat
// one starts at the position less its center and extends by the full size.
TEST_P(SpriteRendererTest, CornersOfTheSixPlanesAndOfFlatSprites)
{
    const Vector3 position(10, 20, 30);
    // hx = 2, hy = 1.
    const Vector2 size(4, 2);
    // Offsets from the position for corners 0 to 3, the +hy edge before the -hy edge. Rows 3 to 5
    // are rows 0 to 2 with the two ends of each edge swapped, so the same quad is wound the other
    // way and faces the opposite side.
    const Vector3 expected[6][4] = {
        {{0, 1, -2}, {0, 1, 2}, {0, -1, -2}, {0, -1, 2}},
        {{-2, 0, 1}, {2, 0, 1}, {-2, 0, -1}, {2, 0, -1}},
        {{2, 1, 0}, {-2, 1, 0}, {2, -1, 0}, {-2, -1, 0}},
        {{0, 1, 2}, {0, 1, -2}, {0, -1, 2}, {0, -1, -2}},
        {{2, 0, 1}, {-2, 0, 1}, {2, 0, -1}, {-2, 0, -1}},
        {{-2, 1, 0}, {2, 1, 0}, {-2, -1, 0}, {2, -1, 0}},
    };
    mRenderer->SetSortMode(zv::SpriteSortMode::Texture, zv::SpriteSortDepthBasis::PositionZ);
    for (int coord = 0; coord < 6; ++coord) {
        mRenderer->DrawRequest3D(position, Vector3(), size, nullptr, RectF(), ColorF(1, 0, 0, 1), coord);
    }
    // The center shifts a 3D sprite; a flat one it anchors.
    mRenderer->DrawRequest3D(position, Vector3(1, 1, 1), size, nullptr, RectF(), nullptr, SpriteCoord::PlaneZ);
    mRenderer->DrawRequest2D(position, Vector3(2, 1, 0), size, nullptr, RectF(), nullptr);
    FlushDraws();
    const std::vector<Vertex> v = DrawnVertices(8);
    for (int coord = 0; coord < 6; ++coord) {
        for (int k = 0; k < 4; ++k) {
            const Vector3 want(position.X + expected[coord][k].X, position.Y + expected[coord][k].Y,
                               position.Z + expected[coord][k].Z);
            const Vector3& got = v[coord * 4 + k].Position;
            EXPECT_TRUE(got.X == want.X && got.Y == want.Y && got.Z == want.Z)
                << "kind " << coord << " corner " << k << ": " << got.X << ", " << got.Y << ", " << got.Z;
            EXPECT_TRUE(v[coord * 4 + k].Color == ColorF(1, 0, 0, 1));
        }
    }
    // Corner 0 of sprite 6, the shifted one. PlaneZ puts it at (2, 1, 0) from the position and the
    // center (1, 1, 1) is subtracted: 10 + 2 - 1 = 11, 20 + 1 - 1 = 20, 30 + 0 - 1 = 29.
    EXPECT_FLOAT_EQ(v[24].Position.X, 11.0f);
    EXPECT_FLOAT_EQ(v[24].Position.Y, 20.0f);
    EXPECT_FLOAT_EQ(v[24].Position.Z, 29.0f);
    // Centred: (8, 19) to (12, 21), corner 0 top-left with y down.
    const Vector3 flat[4] = {{8, 19, 30}, {12, 19, 30}, {8, 21, 30}, {12, 21, 30}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_FLOAT_EQ(v[28 + k].Position.X, flat[k].X) << k;
        EXPECT_FLOAT_EQ(v[28 + k].Position.Y, flat[k].Y) << k;
        EXPECT_FLOAT_EQ(v[28 + k].Position.Z, flat[k].Z) << k;
    }
}

// The transform acts on the corner's offset, and the position is added afterwards. Had the
// position been transformed as well, (10, 20) would scale to (20, 40), turn to (-40, 20) and move
// to (60, 20), while corner 0 is expected at (110, 20).
TEST_P(SpriteRendererTest, TheTransformTurnsCornersAboutThePosition)
{
    // Scale 2, a quarter turn about z, then a move by (100, 0, 0).
    const zv::Matrix transform = zv::Matrix::Scaling(2.0f) * zv::Matrix::RotationZ(1.57079637f) *
                                 zv::Matrix::Translation(100.0f, 0.0f, 0.0f);
    mRenderer->SetTransform(transform);
    mRenderer->DrawRequest2D(Vector3(10, 20, 0), Vector3(), Vector2(4, 2), nullptr, RectF(), nullptr);
    FlushDraws();
    const std::vector<Vertex> v = DrawnVertices(1);
    // Corner 3 (4, 2) becomes (8, 4) turned to (-4, 8), then moved.
    EXPECT_NEAR(v[3].Position.X, 10.0f - 4.0f + 100.0f, 1e-4f);
    EXPECT_NEAR(v[3].Position.Y, 20.0f + 8.0f, 1e-4f);
    EXPECT_NEAR(v[0].Position.X, 110.0f, 1e-4f) << "the position itself does not turn";
    EXPECT_NEAR(v[0].Position.Y, 20.0f, 1e-4f);
}

// The kind is checked on the calling side before a command is written, so the exception reaches
// the caller directly in both modes and the command count stays as it was.
TEST_P(SpriteRendererTest, ACoordinateKindOutsideTheSixPlanesRecordsNothing)
{
    const int before = mManager->GetPrimaryRenderingCommandList()->GetCommandCount();
    for (int coord : {-1, 6, 7}) {
        EXPECT_THROW(mRenderer->DrawRequest3D(Vector3(), Vector3(), Vector2(1, 1), nullptr, RectF(), nullptr, coord),
                     zv::ArgumentException)
            << coord;
    }
    EXPECT_EQ(mManager->GetPrimaryRenderingCommandList()->GetCommandCount(), before);
    RunRecorded();
    EXPECT_EQ(Impl()->GetSpriteCount(), 0);
    EXPECT_THROW(SpriteRenderer::Create(mManager.Get(), 0), zv::ArgumentException);
    EXPECT_THROW(SpriteRenderer::Create(mManager.Get(), -5), zv::ArgumentException);
    EXPECT_THROW(SpriteRenderer::Create(nullptr, 4), zv::ArgumentException);
}

// The squared distance sorts like the distance itself. Sprite 0 at z = -3 is 2 away from the view,
// giving 4; the one at z = -1 is 4 away, giving 16.
TEST_P(SpriteRendererTest, ViewPointDistanceIsTheSquaredDistanceFromTheView)
{
    // The view looks from (0, 0, -5).
    mRenderer->SetViewProjMatrix(zv::Matrix::Translation(0, 0, 5), zv::Matrix::Identity);
    mRenderer->SetSortMode(zv::SpriteSortMode::Texture | zv::SpriteSortMode::DepthBackToFront,
                           zv::SpriteSortDepthBasis::ViewPointDistance);
    Request(0, -3, nullptr);
    mRenderer->DrawRequest2D(Vector3(0, 0, -1), Vector3(), Vector2(1, 1), nullptr, RectF(), nullptr);
    RunRecorded();
    ASSERT_EQ(Impl()->GetSpriteCount(), 2);
    EXPECT_FLOAT_EQ(Impl()->GetSprite(0).Depth, 4.0f);
    EXPECT_FLOAT_EQ(Impl()->GetSprite(1).Depth, 16.0f) << "twice as far, four times the depth";
    // The new basis applies to requests made from here on. Sprite 2 at (20, 0, -3) gets its plain
    // z; the distance basis would have given 400 + 4 = 404.
    mRenderer->SetSortMode(zv::SpriteSortMode::Texture, zv::SpriteSortDepthBasis::PositionZ);
    Request(2, -3, nullptr);
    RunRecorded();
    EXPECT_FLOAT_EQ(Impl()->GetSprite(2).Depth, -3.0f);
}

TEST_P(SpriteRendererTest, TheColourTableIsCopiedByTheCall)
{
    ColorF colors[4] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 0.5f}};
    mRenderer->DrawRequest2D(Vector3(), Vector3(), Vector2(1, 1), nullptr, RectF(), colors);
    // Overwrites the caller's array before the flush. In threaded mode the request may only have
    // been recorded by now, so it has to carry its own copy of the four colours.
    for (ColorF& color : colors) {
        color = ColorF(0, 0, 0, 0);
    }
    FlushDraws();
    const std::vector<Vertex> v = DrawnVertices(1);
    EXPECT_TRUE(v[0].Color == ColorF(1, 0, 0, 1));
    EXPECT_TRUE(v[1].Color == ColorF(0, 1, 0, 1));
    EXPECT_TRUE(v[2].Color == ColorF(0, 0, 1, 1));
    EXPECT_TRUE(v[3].Color == ColorF(1, 1, 0, 0.5f));
}

// Follows the device texture's count through its holders. It starts with the front-end texture and
// the device's list, goes up by one for the pending sprite and down again when the front-end
// texture is dropped. In the end the device's list alone holds it, one below the start.
TEST_P(SpriteRendererTest, ATextureReleasedBeforeTheFlushLivesUntilItIsDrawn)
{
    RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(8, 8);
    // The device's list of its objects holds one reference as well.
    zv::Driver::ITexture* device = texture->GetDeviceObject();
    const std::string drawn = Text(device);
    const int32_t unused = device->GetReferenceCount();
    Request(0, 0, texture.Get());
    RunRecorded();
    EXPECT_EQ(device->GetReferenceCount(), unused + 1) << "the pending sprite holds its device texture";
    // The raw device pointer stays usable after this, as the device's list still holds the object.
    texture = nullptr;
    EXPECT_EQ(device->GetReferenceCount(), unused);
    FlushDraws();
    EXPECT_EQ(BatchTextures(), std::vector<std::string>{drawn});
    // The effect's texture variable holds the last texture it was given.
    Request(1, 0, nullptr);
    FlushDraws();
    EXPECT_EQ(device->GetReferenceCount(), unused - 1) << "released once drawn";
}

// A compile error fails neither the creation nor an empty flush. It is raised, with the compiler's
// message, by the first flush that has sprites to draw, and that flush empties the list all the
// same.
TEST_P(SpriteRendererTest, AnEffectThatDoesNotCompileFailsTheFlushAndDropsTheSprites)
{
    zvtest::EffectDescription broken;
    broken.compileError = "sprite effect: syntax error";
    Device()->AddEffect(SpriteShaderText(), broken);
    mRenderer = SpriteRenderer::Create(mManager.Get(), 4);
    EXPECT_TRUE(Impl()->GetShader() == nullptr);
    mRenderer->Flush();
    RunRecorded();
    Request(0, 0, nullptr);
    try {
        mRenderer->Flush();
        RunRecorded();
        // With a thread the error is kept there and raised by this call; without one, Flush has
        // thrown already.
        if (Threaded()) {
            mManager->GetRenderingThread()->RethrowFailure();
        }
        ADD_FAILURE() << "sprites flushed without an effect";
    } catch (const zv::CompilationException& e) {
        EXPECT_STREQ(e.GetMessage(), "sprite effect: syntax error");
    }
    EXPECT_EQ(Impl()->GetSpriteCount(), 0) << "the pending sprites are dropped";
    EXPECT_TRUE(Device()->GetCalls("Renderer.DrawPrimitiveIndexed").empty());
}

// At four vertices per sprite, 16 bits address 65536 / 4 = 16384 sprites, whose last index is
// 16383 × 4 + 3 = 65535. One sprite more needs index 65536 and with it the 32-bit format, so both
// sides of the limit are checked.
TEST_P(SpriteRendererTest, IndicesAre32BitAboveTheCapacityThat16BitsAddress)
{
    Device()->SetRefuseIndexLocks(false);
    for (int capacity : {SpriteRendererImpl::MaxSpriteCountFor16BitIndices,
                         SpriteRendererImpl::MaxSpriteCountFor16BitIndices + 1}) {
        RefPtr<SpriteRenderer> renderer = SpriteRenderer::Create(mManager.Get(), capacity);
        zv::Driver::IIndexBuffer* indices = renderer->GetImpl()->GetIndexBuffer();
        void* data = nullptr;
        size_t bytes = 0;
        indices->Lock(&data, &bytes);
        const size_t last = static_cast<size_t>(capacity) * 6 - 1;
        if (capacity > SpriteRendererImpl::MaxSpriteCountFor16BitIndices) {
            EXPECT_EQ(indices->GetFormat(), zv::IndexBufferFormat::Index32);
            ASSERT_EQ(bytes, (last + 1) * 4);
            EXPECT_EQ(static_cast<const uint32_t*>(data)[last], static_cast<uint32_t>(capacity - 1) * 4 + 3);
            EXPECT_EQ(static_cast<const uint32_t*>(data)[16384 * 6], 65536u) << "no wrap onto sprite 0";
        } else {
            EXPECT_EQ(indices->GetFormat(), zv::IndexBufferFormat::Index16);
            ASSERT_EQ(bytes, (last + 1) * 2);
            EXPECT_EQ(static_cast<const uint16_t*>(data)[last], 65535);
        }
        // Wound so that the default culling keeps them.
        const uint32_t firstSix[6] = {0, 2, 1, 1, 2, 3};
        // Looks at sprite 1, entries 6 to 11, because its vertices start at 4 and so show the
        // offset per sprite: 4, 6, 5, 5, 6, 7.
        for (int i = 0; i < 6; ++i) {
            const uint32_t index = capacity > SpriteRendererImpl::MaxSpriteCountFor16BitIndices
                                       ? static_cast<const uint32_t*>(data)[6 + i]
                                       : static_cast<const uint16_t*>(data)[6 + i];
            EXPECT_EQ(index, 4 + firstSix[i]);
        }
        indices->Unlock();
    }
}

// Setting a view on a context has to reach the sprite renderer it owns. The 2D one receives the
// projection alone; the 3D one receives view times projection, from which side the view position
// comes as well, and both learn the target size.
TEST_P(SpriteRendererTest, TheContextsOwnOneEachAndFeedTheirViews)
{
    zv::GraphicsContext* graphics = mManager->GetGraphicsContext();
    zv::RenderingContext* rendering = mManager->GetRenderingContext();
    SpriteRenderer* flat = graphics->GetSpriteRenderer();
    SpriteRenderer* deep = rendering->GetSpriteRenderer();
    ASSERT_NE(flat, nullptr);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(flat->GetImpl()->GetMaxSpriteCount(), 2048);
    EXPECT_EQ(deep->GetImpl()->GetMaxSpriteCount(), 8192);

    // As a frame does: the clear pushes the context's render target.
    graphics->Clear(zv::ClearFlags::Depth, ColorF(0, 0, 0, 1));
    graphics->Set2DRenderingMode(-1.0f, 1.0f);
    // A view that moves the world by (1, 2, 3) looks from (-1, -2, -3), hence the -3 expected for
    // z below.
    const zv::Matrix view = zv::Matrix::Translation(1, 2, 3);
    const zv::Matrix projection = zv::Matrix::PerspectiveFovLH(1.0f, 1.5f, 1.0f, 100.0f);
    rendering->SetViewProjection(view, projection);
    // A draw on the context pushes its state, and with it the target size.
    rendering->Clear(zv::ClearFlags::Color, ColorF(0, 0, 0, 1));
    RunRecorded();
    EXPECT_TRUE(flat->GetImpl()->GetViewProjMatrix() == graphics->GetProjection());
    EXPECT_FLOAT_EQ(flat->GetImpl()->GetViewPixelSize().X, 64.0f);
    EXPECT_TRUE(deep->GetImpl()->GetViewProjMatrix() == view * projection);
    EXPECT_FLOAT_EQ(deep->GetImpl()->GetViewPosition().Z, -3.0f);
    EXPECT_FLOAT_EQ(deep->GetImpl()->GetViewPixelSize().X, 64.0f);
    EXPECT_FLOAT_EQ(deep->GetImpl()->GetViewPixelSize().Y, 48.0f);
}

// Activation leaves a pending sprite where it is and draws nothing; deactivation draws it and
// empties the list without an explicit Flush.
TEST_P(SpriteRendererTest, DeactivationFlushesAndActivationDoesNothing)
{
    zv::detail::IRendererPloxy* ploxy = mRenderer.Get();
    Request(0, 0, nullptr);
    ploxy->OnActivated();
    RunRecorded();
    EXPECT_EQ(Impl()->GetSpriteCount(), 1);
    EXPECT_TRUE(Device()->GetCalls("Renderer.DrawPrimitiveIndexed").empty());
    ploxy->OnDeactivated();
    RunRecorded();
    EXPECT_EQ(Impl()->GetSpriteCount(), 0);
    EXPECT_EQ(Device()->GetCalls("Renderer.DrawPrimitiveIndexed").size(), 1u);
}

// Bool supplies false and true, so each TEST_P above runs once per mode.
INSTANTIATE_TEST_SUITE_P(BothModes, SpriteRendererTest, ::testing::Bool(), zvtest::ModeName);

// Immediate only: the device changes while no rendering thread exists.
class SpriteRendererDeviceChangeTest : public zvtest::FrontEndTest
{
protected:
    // Starts the fixture directly in immediate mode, as a TEST_F has no test parameter to choose
    // the mode by.
    void SetUp() override { Start(false); }
};

// Takes one renderer through three devices: one that compiles the effect, one that does not and
// one that does again. The renderer outlives the failure; in between it has no shader and reports
// the error at the first flush with sprites.
TEST_F(SpriteRendererDeviceChangeTest, AFailedRecompileDropsThePendingSpritesAndFailsTheFlush)
{
    Device()->AddEffect(SpriteShaderText(), SpriteEffect());
    RefPtr<SpriteRenderer> renderer = SpriteRenderer::Create(mManager.Get(), 4);
    RefPtr<zv::Texture2D> texture = zv::Texture2D::Create(8, 8);
    renderer->DrawRequest2D(Vector3(), Vector3(), Vector2(1, 1), texture.Get(), RectF(0, 0, 8, 8), nullptr);
    texture = nullptr;

    auto next = zv::NewObject<zvtest::RecordingGraphicsDevice>();
    next->Initialize(zv::Size(64, 48));
    zvtest::EffectDescription broken;
    broken.compileError = "no sprites here";
    // Has to be registered before ChangeDevice, which recompiles the effect at once: the shader is
    // null straight after it.
    next->AddEffect(SpriteShaderText(), broken);
    mManager->ChangeDevice(next.Get());
    EXPECT_EQ(renderer->GetImpl()->GetSpriteCount(), 0);
    EXPECT_TRUE(renderer->GetImpl()->GetShader() == nullptr);
    renderer->Flush();
    renderer->DrawRequest2D(Vector3(), Vector3(), Vector2(1, 1), nullptr, RectF(), nullptr);
    // The request was accepted without a shader; the flush reports the error and still empties the
    // list.
    EXPECT_THROW(renderer->Flush(), zv::CompilationException);
    EXPECT_EQ(renderer->GetImpl()->GetSpriteCount(), 0);
    EXPECT_TRUE(next->GetCalls("Renderer.DrawPrimitiveIndexed").empty());

    // A device that compiles it again draws.
    auto good = zv::NewObject<zvtest::RecordingGraphicsDevice>();
    good->Initialize(zv::Size(64, 48));
    good->AddEffect(SpriteShaderText(), SpriteEffect());
    mManager->ChangeDevice(good.Get());
    renderer->DrawRequest2D(Vector3(), Vector3(), Vector2(1, 1), nullptr, RectF(), nullptr);
    renderer->Flush();
    EXPECT_EQ(good->GetCalls("Renderer.DrawPrimitiveIndexed").size(), 1u);
    // The renderer is released first, then the manager lets go of the last device.
    renderer = nullptr;
    mManager->ChangeDevice(nullptr);
}

}  // namespace
