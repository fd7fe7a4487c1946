/*
 * Collects textured quads as pending sprites and draws them in as few indexed draw calls as their
 * order allows. Each request is turned at once into four finished vertices plus the keys for
 * sorting. Flush then sorts indices to the sprites, groups neighbours that share texture and
 * render state, copies the vertices in sorted order and issues one draw per group. Matrices, view
 * size and sort flags are read at Flush, while transform, render state and depth basis are read at
 * each request, so the latter must be set before the sprites they concern. The command classes
 * store the same calls' arguments for later execution.
 */
#include "Graphics/SpriteRendererImpl.h"

#include "Base/Exception.h"
#include "Graphics/CompilationException.h"
#include "Graphics/Device/IGraphicsDevice.h"
#include "Graphics/Device/IIndexBuffer.h"
#include "Graphics/Device/IRenderer.h"
#include "Graphics/Device/IShader.h"
#include "Graphics/Device/IShaderPass.h"
#include "Graphics/Device/IShaderTechnique.h"
#include "Graphics/Device/IShaderVariable.h"
#include "Graphics/Device/ITexture.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/ShaderCompileResult.h"
#include "Graphics/SpriteSortDepthBasis.h"
#include "Graphics/SpriteSortMode.h"
#include "Graphics/VertexElement.h"
#include "Math/Vector4.h"
#include "Graphics/BuiltInEffect.h"
#include "SpriteRendererEffectBinary.h"
#include "SpriteRendererShaderText.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numeric>
#include <type_traits>

namespace zv {

// The size is that of the three elements declared below, 12 + 16 + 8 bytes. Padding or a new field
// would shift what the device reads for each vertex.
static_assert(sizeof(SpriteRendererImpl::BatchSpriteVertex) == 36, "the sprite vertex is 36 packed bytes");
static_assert(std::is_trivially_copyable<SpriteRendererImpl::BatchSpriteVertex>::value,
              "sprite vertices are copied as bytes");

namespace {

// Must follow the field order of BatchSpriteVertex: position, color, texture coordinate. The
// number of entries is repeated as a literal where the vertex buffer is created, so both change
// together.
const VertexElement SpriteVertexElements[] = {
    {0, VertexElementType::Float3, VertexElementUsage::Position, 0},
    {0, VertexElementType::Float4, VertexElementUsage::Color, 0},
    {0, VertexElementType::Float2, VertexElementUsage::TexCoord, 0},
};

// A quad has four distinct corners, and its two triangles share two of them, hence six indices for
// four vertices.
constexpr int VerticesPerSprite = 4;
constexpr int IndicesPerSprite = 6;
// The largest index buffer: 6 indices of 4 bytes per sprite.
constexpr int MaxSpriteCount = INT_MAX / (IndicesPerSprite * 4);

// The corners of a 3D sprite, by coordinate kind: each axis takes hx, hy
// or nothing (scaleOf: 1, 2, 0), with the sign of the corner's entry, so
// that each plane is seen unmirrored from the side its name gives.
struct CornerSigns
{
    signed char x, y, z;
};
// Corners are listed as top-left, top-right, bottom-left, bottom-right, the order that the index
// pattern and the texture coordinates also assume. scaleOf holds one entry per axis, an index into
// the array {0, hx, hy} built in DrawRequest.
struct PlaneCorners
{
    CornerSigns corners[4];
    signed char scaleOf[3];
};

// Indexed directly by the coordinate kind, 0 to 5, which DrawRequest checks first. An inverse
// plane differs from its plain one only in the sign of the horizontal axis. For example, a size of
// (4, 2) gives hx = 2 and hy = 1, so the first corner of PlaneX is (0, 1, -2) and that of
// PlaneXInverse is (0, 1, 2).
const PlaneCorners PlaneTable[6] = {
    // PlaneX: (0, ±hy, ±hx)
    {{{0, 1, -1}, {0, 1, 1}, {0, -1, -1}, {0, -1, 1}}, {0, 2, 1}},
    // PlaneY: (±hx, 0, ±hy)
    {{{-1, 0, 1}, {1, 0, 1}, {-1, 0, -1}, {1, 0, -1}}, {1, 0, 2}},
    // PlaneZ: (±hx, ±hy, 0)
    {{{1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}}, {1, 2, 0}},
    // PlaneXInverse
    {{{0, 1, 1}, {0, 1, -1}, {0, -1, 1}, {0, -1, -1}}, {0, 2, 1}},
    // PlaneYInverse
    {{{1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1}}, {1, 0, 2}},
    // PlaneZInverse
    {{{-1, 1, 0}, {1, 1, 0}, {-1, -1, 0}, {1, -1, 0}}, {1, 2, 0}},
};

const ColorF White(1.0f, 1.0f, 1.0f, 1.0f);

// -1, 0 or 1 as a is below, equal to or above b. NaN counts below every
// number and equal to NaN, so that the sort keeps a strict weak order.
int CompareDepth(float a, float b)
{
    const bool aNaN = std::isnan(a);
    const bool bNaN = std::isnan(b);
    if (aNaN || bNaN) {
        return aNaN == bNaN ? 0 : (aNaN ? -1 : 1);
    }
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Orders textures by address, which has no meaning beyond bringing equal textures together.
// std::less is used because the built-in < promises no consistent order for pointers to unrelated
// objects.
int CompareTexture(const Driver::ITexture* a, const Driver::ITexture* b)
{
    const std::less<const Driver::ITexture*> less;
    return less(a, b) ? -1 : (less(b, a) ? 1 : 0);
}

// The keys after priority and render state, by the low three bits of the
// sort mode.
struct SortRule
{
    bool sorted;
    bool depthFirst;
    bool depthDescending;
};

// Without a depth bit nothing is sorted, even if the texture bit is set. If both depth bits are
// set, back to front wins. The constructor's default, texture with back to front, gives {true,
// true, true}: depth descending first, then texture among equal depths.
SortRule RuleOf(int sortMode)
{
    const bool backToFront = (sortMode & SpriteSortMode::DepthBackToFront) != 0;
    const bool frontToBack = (sortMode & SpriteSortMode::DepthFrontToBack) != 0;
    const bool texture = (sortMode & SpriteSortMode::Texture) != 0;
    if (!backToFront && !frontToBack) {
        return {false, false, false};
    }
    return {true, texture, backToFront};
}

}  // namespace

SpriteRendererImpl::SpriteRendererImpl(GraphicsManager* manager, int maxSpriteCount)
    : mMaxSpriteCount(maxSpriteCount),
      mSpriteCount(0),
      mCurrentRenderStateIndex(0),
      mSortMode(SpriteSortMode::Texture | SpriteSortMode::DepthBackToFront),
      mDepthBasis(SpriteSortDepthBasis::PositionZ),
      mViewProjMatrixVariable(nullptr),
      mViewportSizeVariable(nullptr),
      mTextureVariable(nullptr),
      mPass(nullptr)
{
    // Checked before anything is allocated: a negative count would become a huge size_t in the
    // resize calls, and the upper limit, 89478485, keeps the later int products for vertex and
    // index counts from overflowing.
    if (maxSpriteCount <= 0 || maxSpriteCount > MaxSpriteCount) {
        ZV_THROW(ArgumentException("A sprite renderer cannot hold %d sprites.", maxSpriteCount));
    }
    GraphicsResourceObject::Initialize(manager);
    mSprites.resize(static_cast<size_t>(maxSpriteCount));
    mSpriteIndices.resize(static_cast<size_t>(maxSpriteCount));
    mRenderStateList.reserve(16);
    // Entry 0 is the default state from the start, so the initial render state index of 0 is valid
    // before SetRenderState is ever called.
    mRenderStateList.push_back(RenderState::Default);
    mAttributeList.reserve(16);
    // Without a device the renderer still accepts requests, but Flush throws until OnChangeDevice
    // supplies one.
    if (Driver::IGraphicsDevice* device = manager->GetGraphicsDevice()) {
        CreateDeviceObjects(device);
    }
}

SpriteRendererImpl::~SpriteRendererImpl() = default;

// Pending sprites are dropped, not carried over to the new device, and the old objects are
// released before new ones are made. A null device stops after the release.
void SpriteRendererImpl::OnChangeDevice(Driver::IGraphicsDevice* device)
{
    ClearPending();
    ReleaseDeviceObjects();
    if (device != nullptr) {
        CreateDeviceObjects(device);
    }
}

void SpriteRendererImpl::CreateDeviceObjects(Driver::IGraphicsDevice* device)
{
    // Sized for a full load of sprites, so CopyVertices needs no bounds check of its own. The
    // contents are rewritten by each flush that draws, hence the dynamic usage.
    mVertexBuffer.Attach(device->CreateVertexBuffer(SpriteVertexElements, 3, mMaxSpriteCount * VerticesPerSprite,
                                                    nullptr, DeviceResourceUsage::Dynamic),
                         false);
    // The index buffer never changes: sprite k of the sorted order is drawn
    // from vertices 4k to 4k + 3. Both triangles run left-top, left-bottom,
    // right-top (and on to right-bottom): counter-clockwise as the sprite is
    // seen, which the default culling keeps.
    const size_t indexCount = static_cast<size_t>(mMaxSpriteCount) * IndicesPerSprite;
    // Offsets within one sprite's four vertices. Sprite 1, at i = 6 to 11, gets the base 4 and so
    // the indices 4, 6, 5, 5, 6, 7.
    const uint32_t pattern[IndicesPerSprite] = {0, 2, 1, 1, 2, 3};
    // A 16-bit index reaches vertex 65535 at most. Beyond the limit the cast would wrap and later
    // sprites would draw the vertices of earlier ones, so larger renderers take 32-bit indices.
    if (mMaxSpriteCount <= MaxSpriteCountFor16BitIndices) {
        std::vector<uint16_t> indices(indexCount);
        for (size_t i = 0; i < indexCount; ++i) {
            indices[i] = static_cast<uint16_t>((i / IndicesPerSprite) * VerticesPerSprite + pattern[i % IndicesPerSprite]);
        }
        mIndexBuffer.Attach(device->CreateIndexBuffer(static_cast<int>(indexCount), indices.data(),
                                                      IndexBufferFormat::Index16, DeviceResourceUsage::Dynamic),
                            false);
    } else {
        std::vector<uint32_t> indices(indexCount);
        for (size_t i = 0; i < indexCount; ++i) {
            indices[i] = static_cast<uint32_t>((i / IndicesPerSprite) * VerticesPerSprite + pattern[i % IndicesPerSprite]);
        }
        mIndexBuffer.Attach(device->CreateIndexBuffer(static_cast<int>(indexCount), indices.data(),
                                                      IndexBufferFormat::Index32, DeviceResourceUsage::Dynamic),
                            false);
    }
    CreateShader(device);
}

// Sets mShader only on success. After a failure mShader, the variables and the pass all stay null,
// and that null shader is what makes Flush raise the kept error.
void SpriteRendererImpl::CreateShader(Driver::IGraphicsDevice* device)
{
    mShaderError.reset();
    // A device that cannot compile the effect (Direct3D 9 under a D3DX
    // without effect support, say) must not stop the engine from starting:
    // the failure is kept, and drawing sprites raises it.
    try {
        const detail::BuiltInEffect effect = {detail::SpriteRendererShaderText, detail::SpriteRendererShaderTextSize,
                                              detail::SpriteRendererEffectBinary,
                                              detail::SpriteRendererEffectBinarySize};
        ShaderCompileResult result;
        RefPtr<Driver::IShader> shader(device->CreateShader(effect.GetCode(device->GetGraphicsAPI()),
                                                            effect.GetCodeSize(device->GetGraphicsAPI()), &result),
                                       false);
        // A null shader and an error level are both treated as failure. The exception goes no
        // further than the catch below, which gives compile failures and errors thrown by the
        // device the same path.
        if (shader.IsNull() || result.Level == ShaderCompileResultLevel::Error) {
            ZV_THROW(CompilationException(result));
        }
        mShader = shader;
    } catch (const Exception& e) {
        // A copy is kept because the caught exception ends with this handler, while the error may
        // be raised much later.
        mShaderError.reset(e.Copy());
        return;
    }
    // A variable that comes back null is tolerated: DrawBatches tests each one before setting it.
    mViewProjMatrixVariable = mShader->GetVariableByName("gViewProjMatrix");
    mViewportSizeVariable = mShader->GetVariableByName("gViewportSize");
    mTextureVariable = mShader->GetVariableByName("gMaterialTexture");
    // The null device's empty effect has no technique: its sprites draw
    // without a pass.
    Driver::IShaderTechnique* technique = mShader->GetTechniqueCount() > 0 ? mShader->GetTechnique(0) : nullptr;
    mPass = technique != nullptr && technique->GetPassCount() > 0 ? technique->GetPass(0) : nullptr;
}

// The variables and the pass were obtained from the shader, so they are cleared along with it and
// cannot be used after it is gone.
void SpriteRendererImpl::ReleaseDeviceObjects()
{
    mViewProjMatrixVariable = nullptr;
    mViewportSizeVariable = nullptr;
    mTextureVariable = nullptr;
    mPass = nullptr;
    mShader = nullptr;
    mIndexBuffer = nullptr;
    mVertexBuffer = nullptr;
}

// The translation of the inverted view matrix is the eye position in world space. Requests use it
// at once for view point distances, so a later change does not update the depth of sprites already
// pending. The combined matrix is uploaded only at Flush, and the last one set applies to all
// pending sprites.
void SpriteRendererImpl::SetViewProjMatrix(const Matrix& view, const Matrix& proj)
{
    mViewPosition = Matrix::Inverse(view).GetPosition();
    mViewProjMatrix = view * proj;
}

void SpriteRendererImpl::SetViewPixelSize(const Size& size)
{
    mViewPixelSize = Vector2(static_cast<float>(size.width), static_cast<float>(size.height));
}

// Equal states share one index, so that their sprites can be batched. The index is also a sort
// key: states rank by when they were first set since the last clear. Setting A, B, then A again
// after the default gives 1, 2, 1, and a sorted flush draws the sprites of A before those of B.
void SpriteRendererImpl::SetRenderState(const RenderState& state)
{
    const auto found = std::find(mRenderStateList.begin(), mRenderStateList.end(), state);
    if (found != mRenderStateList.end()) {
        mCurrentRenderStateIndex = static_cast<int>(found - mRenderStateList.begin());
        return;
    }
    mRenderStateList.push_back(state);
    mCurrentRenderStateIndex = static_cast<int>(mRenderStateList.size()) - 1;
}

// The flags are read once per flush, but the depth basis is read at each request. Changing the
// basis while sprites are pending leaves depths of both kinds to be compared with each other.
void SpriteRendererImpl::SetSortMode(int flags, int depthBasis)
{
    mSortMode = flags;
    mDepthBasis = depthBasis;
}

void SpriteRendererImpl::DrawRequest2D(const Vector3& position, const Vector3& center, const Vector2& size,
                                       Driver::ITexture* texture, const RectF& srcRect, const ColorF* colorTable)
{
    // The plane passed here has no effect, since the corners of a 2D sprite are not taken from the
    // plane table.
    DrawRequest(position, center, size, texture, srcRect, colorTable, SpriteCoord::PlaneZInverse, false);
}

void SpriteRendererImpl::DrawRequest3D(const Vector3& position, const Vector3& center, const Vector2& size,
                                       Driver::ITexture* texture, const RectF& srcRect, const ColorF* colorTable,
                                       SpriteCoord coord)
{
    DrawRequest(position, center, size, texture, srcRect, colorTable, coord, true);
}

// Both checks come before any change, and the count goes up last, so a request that throws leaves
// the pending sprites as they were. The caller must flush before exceeding the maximum, as a full
// renderer throws instead of flushing itself.
void SpriteRendererImpl::DrawRequest(const Vector3& position, const Vector3& center, const Vector2& size,
                                     Driver::ITexture* texture, const RectF& srcRect, const ColorF* colorTable,
                                     int coord, bool is3D)
{
    if (is3D && (coord < SpriteCoord::PlaneX || coord > SpriteCoord::PlaneZInverse)) {
        ZV_THROW(ArgumentException("Sprite coordinate kind %d is outside 0 to 5.", coord));
    }
    if (mSpriteCount >= mMaxSpriteCount) {
        ZV_THROW(InvalidOperationException());
    }
    // An untextured sprite still needs something to sample, so the manager's dummy texture stands
    // in. The null test on the original argument further down then selects the full 0 to 1 range
    // and ignores srcRect.
    Driver::ITexture* drawn = texture != nullptr ? texture : GetCheckedManager()->GetDummyTexture();
    BatchSpriteData& sprite = mSprites[static_cast<size_t>(mSpriteCount)];

    // The center is the point of the sprite that lands on the position. It is measured from the
    // top-left corner in 2D, but from the middle of the sprite in 3D.
    const Vector3 s(-center.X, -center.Y, -center.Z);
    Vector3 corners[4];
    if (is3D) {
        // Index 0 is the zero extent, for the axis on which the plane is flat.
        const float half[3] = {0.0f, size.X * 0.5f, size.Y * 0.5f};
        const PlaneCorners& plane = PlaneTable[coord];
        for (int k = 0; k < 4; ++k) {
            const CornerSigns& o = plane.corners[k];
            corners[k] = Vector3(s.X + o.x * half[plane.scaleOf[0]], s.Y + o.y * half[plane.scaleOf[1]],
                                 s.Z + o.z * half[plane.scaleOf[2]]);
        }
    } else {
        // Y grows downwards here. With an identity transform, position (100, 50), center (16, 16)
        // and size (32, 32), the corners run from (84, 34) to (116, 66).
        corners[0] = s;
        corners[1] = Vector3(s.X + size.X, s.Y, s.Z);
        corners[2] = Vector3(s.X, s.Y + size.Y, s.Z);
        corners[3] = Vector3(s.X + size.X, s.Y + size.Y, s.Z);
    }
    // The transform's rotation and scale turn the corners about the
    // position; its translation and the position move them.
    const Matrix& t = mTransform;
    const Vector3 offset(position.X + t.m41, position.Y + t.m42, position.Z + t.m43);
    for (int k = 0; k < 4; ++k) {
        const Vector3& c = corners[k];
        sprite.Vertices[k].Position = Vector3(c.X * t.m11 + c.Y * t.m21 + c.Z * t.m31 + offset.X,
                                              c.X * t.m12 + c.Y * t.m22 + c.Z * t.m32 + offset.Y,
                                              c.X * t.m13 + c.Y * t.m23 + c.Z * t.m33 + offset.Z);
        // A color table must hold four entries, in corner order.
        sprite.Vertices[k].Color = colorTable != nullptr ? colorTable[k] : White;
    }

    float l = 0.0f, top = 0.0f, r = 1.0f, b = 1.0f;
    if (texture != nullptr) {
        // Source rectangles are in texels and are divided by the real size. In a 256 x 128 texture
        // the rectangle at (64, 32) of size 64 x 64 gives l = 0.25, top = 0.25, r = 0.5 and b =
        // 0.75.
        const Size& real = texture->GetRealSize();
        const float tw = 1.0f / static_cast<float>(real.width);
        const float th = 1.0f / static_cast<float>(real.height);
        l = srcRect.x * tw;
        top = srcRect.y * th;
        r = (srcRect.x + srcRect.width) * tw;
        b = (srcRect.y + srcRect.height) * th;
    }
    sprite.Vertices[0].TexUV = Vector2(l, top);
    sprite.Vertices[1].TexUV = Vector2(r, top);
    sprite.Vertices[2].TexUV = Vector2(l, b);
    sprite.Vertices[3].TexUV = Vector2(r, b);

    // Held by the sprite until ClearPending, so the plain pointers that the batches keep stay
    // valid while drawing.
    sprite.Texture = drawn;
    // Uses the position as passed, without mTransform. The squared distance orders sprites just as
    // the distance would and saves the square root: an eye at (0, 0, -10) and a sprite at (3, 4,
    // -10) give 25.
    sprite.Depth = mDepthBasis == SpriteSortDepthBasis::ViewPointDistance
                       ? Vector3(mViewPosition.X - position.X, mViewPosition.Y - position.Y,
                                 mViewPosition.Z - position.Z)
                             .GetLengthSquared()
                       : position.Z;
    sprite.Priority = 0;
    sprite.RenderStateIndex = mCurrentRenderStateIndex;
    ++mSpriteCount;
}

// Counts in request order, since sorting moves only indices. The reference points into a slot that
// is reused after the next flush.
const SpriteRendererImpl::BatchSpriteData& SpriteRendererImpl::GetSprite(int index) const
{
    if (index < 0 || index >= mSpriteCount) {
        ZV_THROW(ArgumentException("Sprite %d is not pending; %d are.", index, mSpriteCount));
    }
    return mSprites[static_cast<size_t>(index)];
}

void SpriteRendererImpl::Flush()
{
    // Returns before the guard exists, so an empty flush throws nothing even without a device, and
    // leaves the current render state as set.
    if (mSpriteCount == 0) {
        return;
    }
    // Whatever happens, the pending sprites are done with and their
    // textures released.
    struct PendingGuard
    {
        // Its destructor also runs when a step below throws, so a failed flush cannot leave
        // sprites behind to fill up the renderer.
        SpriteRendererImpl* impl;
        ~PendingGuard() { impl->ClearPending(); }
    } guard{this};

    if (mShader.IsNull() || mVertexBuffer.IsNull() || mIndexBuffer.IsNull()) {
        // The kept compile error comes first because it tells why the shader is missing. The
        // general exception covers a renderer that has no device.
        if (mShaderError) {
            mShaderError->Rethrow();
        }
        ZV_THROW(InvalidOperationException("The sprite renderer has no device objects to draw with."));
    }
    // The order matters: sorting fills the indices that the next two steps read, and the batches
    // and the vertex buffer must follow the same order for the start indices to fit.
    SortSprites();
    BuildBatches();
    CopyVertices();
    DrawBatches();
}

// Sorts small indices instead of moving the sprite records with their vertices. The sort is
// stable, so sprites with equal keys are drawn in the order they were requested.
void SpriteRendererImpl::SortSprites()
{
    int* first = mSpriteIndices.data();
    int* last = first + mSpriteCount;
    // Needed even when nothing is sorted, because the later steps reach the sprites only through
    // these indices.
    std::iota(first, last, 0);
    const SortRule rule = RuleOf(mSortMode);
    if (!rule.sorted) {
        return;
    }
    const BatchSpriteData* sprites = mSprites.data();
    std::stable_sort(first, last, [sprites, rule](int ia, int ib) {
        const BatchSpriteData& a = sprites[ia];
        const BatchSpriteData& b = sprites[ib];
        if (a.Priority != b.Priority) {
            return a.Priority < b.Priority;
        }
        if (a.RenderStateIndex != b.RenderStateIndex) {
            return a.RenderStateIndex < b.RenderStateIndex;
        }
        int depth = CompareDepth(a.Depth, b.Depth);
        // Negating the result reverses the order and keeps ties as ties. Sprites whose depth is
        // NaN thus come last instead of first.
        if (rule.depthDescending) {
            depth = -depth;
        }
        const int texture = CompareTexture(a.Texture.Get(), b.Texture.Get());
        const int firstKey = rule.depthFirst ? depth : texture;
        const int secondKey = rule.depthFirst ? texture : depth;
        // Two equal keys give false both ways round, as the sort requires of sprites that tie.
        return firstKey != 0 ? firstKey < 0 : secondKey < 0;
    });
}

// Joins only neighbours in the sorted order, so the drawing order is never changed to save a call.
// Textures A, A, B, A under one render state give three batches: start index 0 with 4 triangles,
// 12 with 2, and 18 with 2.
void SpriteRendererImpl::BuildBatches()
{
    mAttributeList.clear();
    for (int k = 0; k < mSpriteCount; ++k) {
        const BatchSpriteData& sprite = mSprites[static_cast<size_t>(mSpriteIndices[static_cast<size_t>(k)])];
        if (!mAttributeList.empty()) {
            Attribute& batch = mAttributeList.back();
            if (batch.Texture == sprite.Texture.Get() && batch.RenderStateIndex == sprite.RenderStateIndex) {
                // Counts triangles, two per sprite. The start index can stay, since the sprites of
                // a batch are contiguous in the buffer.
                batch.PrimitiveNum += 2;
                continue;
            }
        }
        mAttributeList.push_back({k * IndicesPerSprite, 2, sprite.Texture.Get(), sprite.RenderStateIndex});
    }
}

// Writes from the start of the buffer on each call. The sprite at sorted place k goes to vertices
// 4k to 4k + 3, where the fixed index buffer expects it, whatever its slot in mSprites.
void SpriteRendererImpl::CopyVertices()
{
    auto* vertices = static_cast<BatchSpriteVertex*>(mVertexBuffer->Lock());
    for (int k = 0; k < mSpriteCount; ++k) {
        const BatchSpriteData& sprite = mSprites[static_cast<size_t>(mSpriteIndices[static_cast<size_t>(k)])];
        std::memcpy(vertices + static_cast<size_t>(k) * VerticesPerSprite, sprite.Vertices, sizeof(sprite.Vertices));
    }
    mVertexBuffer->Unlock();
}

// Matrix and viewport size are the same for the whole flush and are set once, while render state
// and texture change with each batch.
void SpriteRendererImpl::DrawBatches()
{
    Driver::IRenderer* renderer = GetCheckedManager()->GetGraphicsDevice()->GetRenderer();
    if (mViewProjMatrixVariable != nullptr) {
        mViewProjMatrixVariable->SetMatrix(mViewProjMatrix);
    }
    if (mViewportSizeVariable != nullptr) {
        mViewportSizeVariable->SetVector(Vector4(mViewPixelSize.X, mViewPixelSize.Y, 0.0f, 0.0f));
    }
    for (const Attribute& batch : mAttributeList) {
        renderer->SetRenderState(mRenderStateList[static_cast<size_t>(batch.RenderStateIndex)]);
        if (mTextureVariable != nullptr) {
            // Set before the pass is applied, so that the pass takes effect with this batch's
            // texture.
            mTextureVariable->SetTexture(batch.Texture);
        }
        if (mPass != nullptr) {
            mPass->Apply();
        }
        renderer->DrawPrimitiveIndexed(mVertexBuffer.Get(), mIndexBuffer.Get(), PrimitiveType::TriangleList,
                                       batch.StartIndex, batch.PrimitiveNum);
    }
}

// Also forgets the render states, so the next sprites start from the default state. The transform,
// matrices, view size and sort mode are kept.
void SpriteRendererImpl::ClearPending()
{
    // Must run before the count is reset, as the count tells which slots hold a texture.
    for (int i = 0; i < mSpriteCount; ++i) {
        mSprites[static_cast<size_t>(i)].Texture = nullptr;
    }
    mSpriteCount = 0;
    mRenderStateList.resize(1);
    mRenderStateList[0] = RenderState::Default;
    mCurrentRenderStateIndex = 0;
}

// The four colors are copied because the caller's array need not live until Execute. A null table
// becomes white here, so Execute can always pass a table. A null texture stays null and is
// replaced in DrawRequest.
void SpriteRendererImpl::DrawRequest2DCommand::Create(SpriteRendererImpl* impl, const Vector3& position,
                                                      const Vector3& center, const Vector2& size,
                                                      Driver::ITexture* texture, const RectF& srcRect,
                                                      const ColorF* colorTable)
{
    MarshalObject(impl);
    MarshalObject(texture);
    mImpl = impl;
    mPosition = position;
    mCenter = center;
    mSize = size;
    mTexture = texture;
    mSrcRect = srcRect;
    for (int i = 0; i < 4; ++i) {
        mColorTable[i] = colorTable != nullptr ? colorTable[i] : White;
    }
}

void SpriteRendererImpl::DrawRequest2DCommand::Execute()
{
    mImpl->DrawRequest2D(mPosition, mCenter, mSize, mTexture, mSrcRect, mColorTable);
}

// Stores the coordinate kind unchecked. A value out of range throws only when the command is
// executed.
void SpriteRendererImpl::DrawRequest3DCommand::Create(SpriteRendererImpl* impl, const Vector3& position,
                                                      const Vector3& center, const Vector2& size,
                                                      Driver::ITexture* texture, const RectF& srcRect,
                                                      const ColorF* colorTable, SpriteCoord coord)
{
    DrawRequest2DCommand::Create(impl, position, center, size, texture, srcRect, colorTable);
    mCoord = coord;
}

void SpriteRendererImpl::DrawRequest3DCommand::Execute()
{
    mImpl->DrawRequest3D(mPosition, mCenter, mSize, mTexture, mSrcRect, mColorTable, mCoord);
}

void SpriteRendererImpl::FlushCommand::Create(SpriteRendererImpl* impl)
{
    MarshalObject(impl);
    mImpl = impl;
}

void SpriteRendererImpl::SetRenderStateCommand::Create(SpriteRendererImpl* impl, const RenderState& state)
{
    MarshalObject(impl);
    mImpl = impl;
    mState = state;
}

void SpriteRendererImpl::SetSortModeCommand::Create(SpriteRendererImpl* impl, int flags, int depthBasis)
{
    MarshalObject(impl);
    mImpl = impl;
    mFlags = flags;
    mDepthBasis = depthBasis;
}

void SpriteRendererImpl::SetTransformCommand::Create(SpriteRendererImpl* impl, const Matrix& matrix)
{
    MarshalObject(impl);
    mImpl = impl;
    mMatrix = matrix;
}

void SpriteRendererImpl::SetViewPixelSizeCommand::Create(SpriteRendererImpl* impl, const Size& size)
{
    MarshalObject(impl);
    mImpl = impl;
    mSize = size;
}

// Keeps the two matrices apart instead of their product, because SetViewProjMatrix needs the view
// alone to find the eye position.
void SpriteRendererImpl::SetViewProjMatrixCommand::Create(SpriteRendererImpl* impl, const Matrix& view,
                                                          const Matrix& proj)
{
    MarshalObject(impl);
    mImpl = impl;
    mView = view;
    mProj = proj;
}

}  // namespace zv
