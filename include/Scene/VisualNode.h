#pragma once

#include "Base/Array.h"
#include "Graphics/BlendMode.h"
#include "Graphics/CullingMode.h"
#include "Graphics/Color.h"
#include "Graphics/ColorF.h"
#include "Graphics/ToneF.h"
#include "Scene/MaterialList2.h"
#include "Scene/SceneNode.h"

#include <cstdint>

namespace zv {

class RenderingContext;
class Shader;

namespace detail {
struct SquareData;
}

// The scene node that can be drawn: one material per subset plus a main
// material for the whole node, a render-state record, a visibility flag
// that hides the whole subtree, and the lights chosen for it. Caller's
// thread only; its drawing records commands into the rendering context.
class VisualNode : public SceneNode
{
    ZV_SCENE_TYPE_INFO_DECLARE();

public:
    // Applied over the context's default states before the subsets draw.
    struct RenderStateRecord
    {
        BlendMode blendMode = BlendMode::Alpha;
        CullingMode cullingMode = CullingMode::Back;
        bool depthTestEnabled = true;
        bool depthWriteEnabled = true;
    };

    VisualNode();
    ~VisualNode() override;

    // A negative subset count is a zv::ArgumentException, checked before
    // anything changes.
    void Initialize(SceneGraph* owner, int subsetCount);
    int GetSubsetCount() const { return mSubsetCount; }

    SceneNodeType GetSceneNodeType() const override { return SceneNodeType::VisualNode; }
    void UpdateTransformHierarchy(SceneNode* parent, float elapsedTime) override;
    // An invisible node adds neither itself nor its subtree.
    void CollectRenderingNodes(Camera* camera, Array<VisualNode*>* renderingNodes, Array<Light*>* lights) override;
    // Keeps at most maxCount lights, lower priority first, then nearer
    // first; the tail up to maxCount is null. A negative maximum or a null
    // light is a zv::ArgumentException.
    void UpdateAffectLights(Array<Light*>& lights, int maxCount) override;
    void DrawSubsetWithShader(SceneGraphRenderingContext* context, int subsetIndex, MMEShader* shader,
                              ShaderPass* pass) override;

    bool IsVisible() const override { return mVisible; }
    Array<Light*>* GetAffectLightList() override { return &mAffectLights; }
    void SetVisible(bool visible) { mVisible = visible; }

    // Called once per subset after the effect took the node's values.
    virtual void OnPrepareShader(MMEShader* shader);
    // Hands each subset in index order to the context's current pass.
    virtual void RenderSubsets(SceneGraphRenderingContext* context);
    // Subclasses issue their geometry here.
    virtual void DrawSubset(SceneGraphRenderingContext* context, int subsetIndex);
    // A subset that is one square in the node's space, for a pass that
    // draws neighbouring nodes in one call: the square as DrawSubset would
    // draw it and true, or false for anything else (the default). With no
    // square to fill it only tells which. A node that answers true draws
    // nothing else and takes nothing further from the effect than the
    // visual node does.
    virtual bool GetBatchSquare(int subsetIndex, detail::SquareData* square) const;

    // The main-material setters; before Initialize there is no main
    // material: zv::InvalidOperationException. Float colours go through
    // bytes, so they keep 8-bit precision; each channel is first clamped to
    // 0 to 1. Byte colours are stored as n / 255.
    void SetOpacity(float opacity);
    void SetColorScale(const ColorF& color, int subsetIndex = -1);
    void SetColorScale(float r, float g, float b, float a);
    void SetColorScale(const Color& color);
    void SetColorScale(uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    void SetBlendColor(const ColorF& color);
    void SetTone(const ToneF& tone);
    // Null clears the main material's shader.
    void SetShader(Shader* shader);
    Shader* GetShader() const;

    // The node's own list, to read or change: a list it shares with other
    // nodes is copied first.
    MaterialList2* GetMaterialList();
    // The list the node draws with, its own or shared, not to be changed.
    const MaterialList2* GetDrawingMaterialList() const { return mMaterialList.Get(); }
    bool IsMaterialListShared() const { return mMaterialListShared; }
    const RenderStateRecord& GetRenderStateRecord() const { return mRenderState; }

    // Draws the whole node through the context's current pass, starting
    // from the rendering context's default states, so that nothing of the
    // node drawn before carries over. A context without a rendering context
    // or current pass is a zv::InvalidOperationException.
    void Render(SceneGraphRenderingContext* context);
    // One more node drawn in the diagnostics' frame count, as Render
    // counts itself; a batch counts the nodes its first node drew for.
    void CountDraw();

protected:
    // Draws with a list that other nodes of the same materials share, of
    // this node's subset count, until something asks for the node's own
    // (GetMaterialList, a main-material setter): many alike nodes then
    // keep and update one list.
    void ShareMaterialList(MaterialList2* shared);

private:
    Material2* GetCheckedMainMaterial() const;
    Material2* GetOwnMainMaterial();
    void ReplaceMaterialList(const RefPtr<MaterialList2>& list, bool shared);
    static RenderingContext* GetCheckedRenderingContext(SceneGraphRenderingContext* context);

    int mSubsetCount = 0;
    RefPtr<MaterialList2> mMaterialList;
    bool mMaterialListShared = false;
    RenderStateRecord mRenderState;
    bool mVisible = true;
    // No references: lights are not owned.
    Array<Light*> mAffectLights;
};

}  // namespace zv
