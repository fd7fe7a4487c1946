#pragma once

#include "Base/Rect.h"
#include "Base/SizeF.h"
#include "Graphics/SpriteCoord.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"
#include "Scene/VisualNode.h"

namespace zv {

class Texture;

// A textured rectangle: one subset, whose material carries the texture; a
// size (both negative: the texture's or the source rectangle's); the source
// rectangle in texture pixels (both extents negative: the whole texture).
// Each setter recomputes the corners and UVs at once. Caller's thread only.
class Sprite : public VisualNode
{
    ZV_SCENE_TYPE_INFO_DECLARE();

public:
    Sprite();
    ~Sprite() override;

    // Joins the root of the manager's default 2D graph for Coord2D, of the
    // default 3D graph otherwise, whatever graph owner is, and leaves the
    // tree once only the root holds it. A null owner is a
    // zv::ArgumentException; a manager without that default graph, a
    // zv::InvalidOperationException; either way nothing changes.
    void Initialize(SceneGraph* owner, SpriteCoord coord);

    // Null is accepted: UVs (0, 0)-(1, 1) then, and an automatic size of 0.
    void SetTexture(Texture* texture);
    Texture* GetTexture() const;
    void SetSize(const SizeF& size);
    const SizeF& GetSize() const { return mSize; }
    void SetSrcRect(const Rect& rect);
    const Rect& GetSrcRect() const { return mSrcRect; }
    SpriteCoord GetSpriteCoord() const { return mCoord; }

    const Vector3& GetUpperLeft() const { return mUpperLeft; }
    const Vector3& GetLowerRight() const { return mLowerRight; }
    const Vector2& GetUpperLeftUV() const { return mUpperLeftUV; }
    const Vector2& GetLowerRightUV() const { return mLowerRightUV; }

    // Subset 0 is one quad through the rendering context's square; any
    // other subset draws nothing.
    void DrawSubset(SceneGraphRenderingContext* context, int subsetIndex) override;
    bool GetBatchSquare(int subsetIndex, detail::SquareData* square) const override;

private:
    Material2* GetSpriteMaterial() const;
    void UpdateTexUV();
    void UpdateVertexData();

    SpriteCoord mCoord = SpriteCoord::PlaneZInverse;
    SizeF mSize{-1.0f, -1.0f};
    Rect mSrcRect{0, 0, -1, -1};
    Vector3 mUpperLeft;
    Vector3 mLowerRight;
    Vector2 mUpperLeftUV;
    Vector2 mLowerRightUV;
};

}  // namespace zv
