#pragma once

#include "Base/Array.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Graphics/ColorF.h"
#include "Text/GenericString.h"

#include <cstdint>

namespace zv {

class MMEShader;
class SceneGraphManager;
class SceneGraphRenderingContext;
class SceneNode;
class Texture;
class VisualNode;

// One drawing run of a scene graph over its visible nodes. It holds a free
// identifier of its manager from construction to destruction; the
// identifier indexes every node's pass cache, and the pass's serial number
// tells a cache entry of this pass from one of a destroyed pass that had
// the same address and identifier. The base draws nothing.
class RenderingPass : public RefObject
{
public:
    // An effect assignment: nodes whose name matches the pattern draw with
    // the effect, or not at all when hide is set. "*" matches every node;
    // "self" a visual node whose main material's effect is the pass's
    // owner effect.
    struct PriorityParamsEntry
    {
        String pattern;
        MMEShader* effect = nullptr;
        bool hide = false;
    };

    struct NodeEffect
    {
        MMEShader* effect = nullptr;
        bool hide = false;
    };

    // A null manager is a zv::ArgumentException; a manager with all 32
    // identifiers in use, a zv::InvalidOperationException.
    explicit RenderingPass(SceneGraphManager* manager);
    ~RenderingPass() override;

    virtual void RenderNode(SceneGraphRenderingContext* context, VisualNode* node);
    // The nodes of one render in their order, each visual node through
    // RenderNode; a pass may draw neighbours together, with the pixels each
    // would give alone. Every node is drawn when it returns.
    virtual void RenderNodes(SceneGraphRenderingContext* context, const Array<VisualNode*>& nodes);
    virtual void RenderSubset(SceneGraphRenderingContext* context, VisualNode* node, int subsetIndex);
    virtual void PostRender(SceneGraphRenderingContext* context);

    SceneGraphManager* GetManager() const { return mManager.Get(); }
    int32_t GetPassId() const { return mPassId; }
    uint64_t GetSerial() const { return mSerial; }

    // Used when a node brings no effect of its own.
    void SetDefaultEffect(MMEShader* effect);
    MMEShader* GetDefaultEffect() const;

    // Tried in order by SelectNodeEffect; the pass does not hold the
    // effects, so they must outlive it.
    void AddPriorityParams(const PriorityParamsEntry& entry) { mPriorityParams.Add(entry); }
    const Array<PriorityParamsEntry>& GetPriorityParams() const { return mPriorityParams; }

    // The effect a node's subset draws with. Without one (no assignment,
    // no MME effect on the subset's material, no default effect), or a null
    // node: zv::InvalidOperationException.
    NodeEffect SelectNodeEffect(SceneNode* node, int subsetIndex);
    // The same choice; false where SelectNodeEffect raises.
    bool FindNodeEffect(SceneNode* node, int subsetIndex, NodeEffect* result);

protected:
    // The effect whose node the pattern "self" designates; may be null.
    virtual MMEShader* GetOwnerEffect() const { return nullptr; }

private:
    friend class SceneGraphManager;

    bool Matches(const PriorityParamsEntry& entry, SceneNode* node) const;

    RefPtr<SceneGraphManager> mManager;
    int32_t mPassId = -1;
    uint64_t mSerial = 0;
    RefPtr<Texture> mTextures[2];
    RefPtr<MMEShader> mDefaultEffect;
    Array<PriorityParamsEntry> mPriorityParams;
    ColorF mClearColor;
    float mClearDepth = 0.0f;
    int32_t mReserved[2] = {0, 0};
};

}  // namespace zv
