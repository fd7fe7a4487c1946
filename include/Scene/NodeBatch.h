#pragma once

#include "Graphics/PrimitiveRendererCore.h"
#include "Scene/VisualNode.h"

#include <vector>

namespace zv {

class MMEShader;
class MMEShaderTechnique;
class SceneGraphRenderingContext;

namespace detail {

class MaterialInstance;

// Consecutive nodes of a pass that one draw can show as well as one draw
// each: the same effect and technique, the same render states and a
// material that gives the effect the same values. It writes their squares
// where they are drawn from, in the order the nodes came, in world space
// when the effect's world matrix only places the positions (the effect
// then gets the identity), else as the nodes give them. Caller's thread
// only.
class NodeBatch : public SquareSource
{
public:
    struct Key
    {
        MMEShader* effect = nullptr;
        MMEShaderTechnique* technique = nullptr;
        VisualNode::RenderStateRecord state;
        // The subset's record of the first node; valid while the pass runs.
        const MaterialInstance* material = nullptr;
        bool transformed = false;
    };

    bool IsEmpty() const { return mNodes.empty(); }
    int GetCount() const { return static_cast<int>(mNodes.size()); }
    // Whether a node of this key draws as the batch's nodes do.
    bool Accepts(const Key& key) const;
    // Starts over with the key; no nodes.
    void Start(const Key& key);
    // A node that gives a square for its subset 0.
    void Add(VisualNode* node);
    void Clear();
    // The squares of nodes first to first + count - 1, in world space for a
    // transformed batch.
    void WriteSquares(int first, int count, SquareData* out) const override;

    const Key& GetKey() const { return mKey; }
    VisualNode* GetLeader() const { return mNodes.empty() ? nullptr : mNodes.front(); }
    const std::vector<VisualNode*>& GetNodes() const { return mNodes; }

private:
    Key mKey;
    std::vector<VisualNode*> mNodes;
};

// Whether two subsets' records give an effect the same values: colours and
// tone, and what the effect reads of the owner material (texture, UV
// transform and, for MMD materials, the lighting values and textures).
bool DrawAlike(const MaterialInstance& a, const MaterialInstance& b);

}  // namespace detail
}  // namespace zv
