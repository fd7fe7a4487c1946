#pragma once

#include "Base/RefObject.h"
#include "Base/RefPtr.h"

#include <cstdint>

namespace zv {

class SceneGraphManager;
class SceneGraphRenderingContext;
class VisualNode;

// One drawing run of a scene graph over its visible nodes. It holds a free
// identifier of its manager from construction to destruction; the
// identifier indexes every node's pass cache. The base draws nothing.
class RenderingPass : public RefObject
{
public:
    // A null manager is a zv::ArgumentException; a manager with all 32
    // identifiers in use, a zv::InvalidOperationException.
    explicit RenderingPass(SceneGraphManager* manager);
    ~RenderingPass() override;

    virtual void RenderNode(SceneGraphRenderingContext* context, VisualNode* node);
    virtual void RenderSubset(SceneGraphRenderingContext* context, VisualNode* node, int subsetIndex);
    virtual void PostRender(SceneGraphRenderingContext* context);

    SceneGraphManager* GetManager() const { return mManager.Get(); }
    int32_t GetPassId() const { return mPassId; }

private:
    friend class SceneGraphManager;

    RefPtr<SceneGraphManager> mManager;
    int32_t mPassId = -1;
};

}  // namespace zv
