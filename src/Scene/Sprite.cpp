/*
 * Turns a texture, a size and a source rectangle into one square with a single material subset.
 * Each setter recomputes the two cached corners and, where needed, their texture coordinates, so
 * drawing only expands these into four vertices. GetBatchSquare is the one place that does so, and
 * DrawSubset draws its result. A sprite begins with a material list shared through the manager and
 * keeps to shared lists until something asks for a list of its own.
 */
#include "Scene/Sprite.h"

#include "Base/Exception.h"
#include "Graphics/PrimitiveRendererCore.h"
#include "Graphics/RenderingContext.h"
#include "Graphics/Texture.h"
#include "Scene/Basic2DSceneGraph.h"
#include "Scene/MMDSceneGraph.h"
#include "Scene/SceneGraphManager.h"
#include "Scene/SceneGraphRenderingContext.h"

#include <iterator>

namespace zv {

ZV_SCENE_TYPE_INFO_IMPLEMENT(Sprite, VisualNode);

namespace {

// One component of a 3D corner: a multiple of the half width plus one of
// the half height.
struct CornerTerm
{
    float halfWidth;
    float halfHeight;
};

// The upper-left corner of each plane, by SpriteCoord value; the
// lower-right corner is its mirror through the origin.
constexpr CornerTerm kUpperLeftCorners[][3] = {
    {{0, 0}, {0, 1}, {1, 0}},    // PlaneX: (0, hh, hw)
    {{-1, 0}, {0, 0}, {0, -1}},  // PlaneY: (-hw, 0, -hh)
    {{1, 0}, {0, 1}, {0, 0}},    // PlaneZ: (hw, hh, 0)
    {{0, 0}, {0, 1}, {-1, 0}},   // PlaneXInverse: (0, hh, -hw)
    {{1, 0}, {0, 0}, {0, -1}},   // PlaneYInverse: (hw, 0, -hh)
    {{-1, 0}, {0, 1}, {0, 0}},   // PlaneZInverse: (-hw, hh, 0)
};

float Component(const CornerTerm& term, float halfWidth, float halfHeight)
{
    return term.halfWidth * halfWidth + term.halfHeight * halfHeight;
}

}  // namespace

Sprite::Sprite() = default;

Sprite::~Sprite() = default;

// The root is looked up first, so a missing graph throws before the sprite is changed. It comes
// from the manager's default graph for the coordinate kind, not from the owner passed in.
void Sprite::Initialize(SceneGraph* owner, SpriteCoord coord)
{
    if (owner == nullptr) {
        ZV_THROW(ArgumentException("A sprite needs an owner scene graph."));
    }
    SceneGraphManager* manager = owner->GetManager();
    SceneGraph* home = nullptr;
    if (manager != nullptr) {
        home = coord == SpriteCoord::Coord2D ? static_cast<SceneGraph*>(manager->GetDefault2DSceneGraph())
                                             : static_cast<SceneGraph*>(manager->GetDefault3DSceneGraph());
    }
    SceneNode* root = home != nullptr ? home->GetRootNode() : nullptr;
    if (root == nullptr) {
        ZV_THROW(InvalidOperationException("The scene-graph manager has no default scene graph for the sprite."));
    }
    // Sets the subset count to 1, which ShareMaterialList compares with the count of the shared
    // list.
    VisualNode::Initialize(owner, 1);
    if (manager != nullptr) {
        ShareMaterialList(manager->GetSharedSpriteMaterials(nullptr));
    }
    mCoord = coord;
    // Negative sides mean "not given": the whole texture is used. This and the coordinate kind are
    // set before SetSize, which computes the corners from both.
    mSrcRect = Rect(0, 0, -1, -1);
    SetSize(SizeF(-1.0f, -1.0f));
    root->AddChild(this);
    // The root's child list now holds a reference. Once it is the last one, the next update
    // removes the sprite, so a caller keeps the sprite by holding its own reference.
    SetAutoRemove(true);
}

Material2* Sprite::GetSpriteMaterial() const
{
    // Read through the drawing list, because GetMaterialList would give a sharing sprite its own
    // copy.
    const MaterialList2* materials = GetDrawingMaterialList();
    if (materials->GetCount() == 0) {
        ZV_THROW(InvalidOperationException("The sprite has no material before Initialize."));
    }
    return materials->GetAt(0);
}

// The subset's material, not the main one: the effect's MATERIALTEXTURE
// reads the subset's texture. A sprite whose materials nothing changed
// draws with the list its manager keeps for sprites of that texture.
void Sprite::SetTexture(Texture* texture)
{
    // Called only for its check: it throws when the sprite has no material yet.
    GetSpriteMaterial();
    SceneGraphManager* manager = GetManager();
    // A sharing sprite moves to the list of the new texture and stays shared. One with its own
    // list keeps its other material values and changes only the texture.
    if (IsMaterialListShared() && manager != nullptr) {
        ShareMaterialList(manager->GetSharedSpriteMaterials(texture));
    } else {
        GetMaterialList()->GetAt(0)->SetTexture(texture);
    }
    UpdateTexUV();
    // The corners can depend on the texture too: with neither size nor source rectangle given, its
    // width and height are used.
    UpdateVertexData();
}

Texture* Sprite::GetTexture() const { return GetSpriteMaterial()->GetTexture(); }

void Sprite::SetSize(const SizeF& size)
{
    mSize = size;
    UpdateVertexData();
}

void Sprite::SetSrcRect(const Rect& rect)
{
    mSrcRect = rect;
    UpdateTexUV();
    UpdateVertexData();
}

void Sprite::UpdateTexUV()
{
    Texture* texture = GetTexture();
    // With no texture to measure, the coordinates span the full range from 0 to 1.
    if (texture == nullptr) {
        mUpperLeftUV = Vector2(0.0f, 0.0f);
        mLowerRightUV = Vector2(1.0f, 1.0f);
        return;
    }
    // Coordinates are fractions of the real size, which can differ from the nominal one: a texture
    // 100 wide with a real width of 128 ends at 100 / 128 = 0.78125.
    const Size& real = texture->GetRealSize();
    const float realWidth = static_cast<float>(real.width);
    const float realHeight = static_cast<float>(real.height);
    Rect rect = mSrcRect;
    if (rect.width < 0 && rect.height < 0) {
        rect = Rect(0, 0, texture->GetWidth(), texture->GetHeight());
    }
    mUpperLeftUV = Vector2(static_cast<float>(rect.x) / realWidth, static_cast<float>(rect.y) / realHeight);
    mLowerRightUV = Vector2(static_cast<float>(rect.GetRight()) / realWidth,
                            static_cast<float>(rect.GetBottom()) / realHeight);
}

// The size comes from the first source that is given: the set size, the source rectangle, then the
// texture. With size (-1, -1) and a 32 by 16 rectangle the sprite is 32 by 16; with no source at
// all it is 0 by 0.
void Sprite::UpdateVertexData()
{
    float width = mSize.width;
    float height = mSize.height;
    if (width < 0.0f && height < 0.0f) {
        if (mSrcRect.width < 0 && mSrcRect.height < 0) {
            Texture* texture = GetTexture();
            width = texture != nullptr ? static_cast<float>(texture->GetWidth()) : 0.0f;
            height = texture != nullptr ? static_cast<float>(texture->GetHeight()) : 0.0f;
        } else {
            width = static_cast<float>(mSrcRect.width);
            height = static_cast<float>(mSrcRect.height);
        }
    }
    // A 2D sprite starts at its origin and extends by its full size, while the planes below are
    // centred on the origin.
    if (mCoord == SpriteCoord::Coord2D) {
        mUpperLeft = Vector3(0.0f, 0.0f, 0.0f);
        mLowerRight = Vector3(width, height, 0.0f);
        return;
    }
    const int index = static_cast<int>(mCoord);
    // A value without a row in the table leaves the corners as they were.
    if (index < 0 || index >= static_cast<int>(std::size(kUpperLeftCorners))) {
        return;
    }
    // For a 100 by 40 sprite on PlaneY, hw is 50 and hh is 20: the upper-left corner is (-50, 0,
    // -20) and the lower-right one (50, 0, 20).
    const float hw = width * 0.5f;
    const float hh = height * 0.5f;
    const CornerTerm* corner = kUpperLeftCorners[index];
    mUpperLeft = Vector3(Component(corner[0], hw, hh), Component(corner[1], hw, hh), Component(corner[2], hw, hh));
    mLowerRight = Vector3(-mUpperLeft.X, -mUpperLeft.Y, -mUpperLeft.Z);
}

void Sprite::DrawSubset(SceneGraphRenderingContext* context, int subsetIndex)
{
    detail::SquareData square;
    // A subset other than 0 ends here, before a context is asked for.
    if (!GetBatchSquare(subsetIndex, &square)) {
        return;
    }
    if (context == nullptr || context->GetRenderingContext() == nullptr) {
        ZV_THROW(InvalidOperationException("A sprite draws only through a rendering context."));
    }
    context->GetRenderingContext()->DrawSquare(square.positions[0], square.texUVs[0], square.colors[0],
                                               square.positions[1], square.texUVs[1], square.colors[1],
                                               square.positions[2], square.texUVs[2], square.colors[2],
                                               square.positions[3], square.texUVs[3], square.colors[3]);
}

bool Sprite::GetBatchSquare(int subsetIndex, detail::SquareData* square) const
{
    if (subsetIndex != 0) {
        return false;
    }
    // A null target only asks whether the subset can be given as a square.
    if (square == nullptr) {
        return true;
    }
    const ColorF white(1.0f, 1.0f, 1.0f, 1.0f);
    // For a 10 by 20 sprite in 2D the vertices run (0, 0), (0, 20), (10, 20), (10, 0), and the
    // texture coordinates follow the same turn.
    const Vector3& a = mUpperLeft;
    const Vector3& b = mLowerRight;
    *square = {{Vector3(a.X, a.Y, a.Z), Vector3(a.X, b.Y, b.Z), Vector3(b.X, b.Y, b.Z), Vector3(b.X, a.Y, a.Z)},
               {Vector2(mUpperLeftUV.X, mUpperLeftUV.Y), Vector2(mUpperLeftUV.X, mLowerRightUV.Y),
                Vector2(mLowerRightUV.X, mLowerRightUV.Y), Vector2(mLowerRightUV.X, mUpperLeftUV.Y)},
               {white, white, white, white}};
    return true;
}

}  // namespace zv
