#pragma once

#include "Base/RefPtr.h"

namespace zv {

class Camera;
class GraphicsContext;
class MMEShader;
class RenderingContext;
class RenderingPass;

namespace detail {
class NodeBatch;
}

// What one scene render carries: the current pass, camera and effect, and
// the two drawing contexts that the nodes and script commands draw
// through. The current values mean nothing between renders.
class SceneGraphRenderingContext
{
public:
    SceneGraphRenderingContext(RenderingContext* renderingContext, GraphicsContext* graphicsContext);
    virtual ~SceneGraphRenderingContext();
    SceneGraphRenderingContext(const SceneGraphRenderingContext&) = delete;
    SceneGraphRenderingContext& operator=(const SceneGraphRenderingContext&) = delete;

    void SetCurrentPass(RenderingPass* pass) { mCurrentPass = pass; }
    RenderingPass* GetCurrentPass() const { return mCurrentPass; }
    void SetCurrentCamera(Camera* camera) { mCurrentCamera = camera; }
    Camera* GetCurrentCamera() const { return mCurrentCamera; }
    void SetCurrentShader(MMEShader* shader) { mCurrentShader = shader; }
    MMEShader* GetCurrentShader() const { return mCurrentShader; }
    // While its first node draws, the batch that node draws for: its draw
    // shows every square of the batch. Null otherwise.
    void SetNodeBatch(const detail::NodeBatch* batch) { mNodeBatch = batch; }
    const detail::NodeBatch* GetNodeBatch() const { return mNodeBatch; }

    RenderingContext* GetRenderingContext() const { return mRenderingContext.Get(); }
    GraphicsContext* GetGraphicsContext() const { return mGraphicsContext.Get(); }

private:
    RenderingPass* mCurrentPass = nullptr;
    Camera* mCurrentCamera = nullptr;
    MMEShader* mCurrentShader = nullptr;
    const detail::NodeBatch* mNodeBatch = nullptr;
    // Held, so that a graphics manager finalised first leaves no dangling
    // context behind.
    RefPtr<RenderingContext> mRenderingContext;
    RefPtr<GraphicsContext> mGraphicsContext;
};

}  // namespace zv
