/*
 * Builds a 2D scene: a root node, a main camera with 2D projection below it, and one rendering
 * pass that uses the basic effect by default. Initialize creates all of these, so it has to run
 * before the scene is used. UpdateFrame runs the base update and then refreshes the transforms
 * from the root down.
 */
#include "Scene/Basic2DSceneGraph.h"

#include "BasicEffectShader.h"

#include "Base/Exception.h"
#include "Scene/MME/MMEShader.h"
#include "Scene/MMERenderingPass.h"
#include "Scene/Camera.h"
#include "Scene/RenderingPass.h"
#include "Scene/SceneNode.h"

namespace zv {

Basic2DSceneGraph::Basic2DSceneGraph() = default;

Basic2DSceneGraph::~Basic2DSceneGraph()
{
    // The list holds plain pointers, so each pass's reference is given back by hand before
    // clearing.
    for (RenderingPass* pass : mRenderingPasses) {
        if (pass != nullptr) {
            pass->Release();
        }
    }
    mRenderingPasses.Clear();
    mRootNode = nullptr;
    mMainCamera = nullptr;
}

void Basic2DSceneGraph::Initialize(SceneGraphManager* manager)
{
    CreateCore(manager);
    mRootNode = NewObject<SceneNode>();
    mRootNode->Initialize(this);
    mMainCamera = NewObject<Camera>();
    mMainCamera->Initialize(this, CameraProjection::Projection2D);
    mRootNode->AddChild(mMainCamera.Get());

    RefPtr<MMEShader> effect = detail::CreateBasicEffect(manager);
    RefPtr<MMERenderingPass> pass = NewObject<MMERenderingPass>(manager, MMDPass::Object, nullptr);
    pass->SetDefaultEffect(effect.Get());
    // The list owns one reference of each pass.
    pass->AddRef();
    mRenderingPasses.Add(pass.Get());
}

void Basic2DSceneGraph::UpdateFrame(float elapsedTime)
{
    SceneGraph::UpdateFrame(elapsedTime);
    if (mRootNode) {
        mRootNode->UpdateTransformHierarchy(nullptr, elapsedTime);
    }
}

}  // namespace zv
