/*
 * Renders the scene for one camera into one target and forwards mouse input to the camera
 * behaviors. Render hands the scene values to the effects, updates the camera, collects and sorts
 * nodes and lights, and lets the passes draw from that one node list in turn. UpdateFrame advances
 * the clock that Render and the button records read, and the mouse methods keep the position and
 * button states that the next Render converts for the effects. CreateCore has to supply the
 * manager before the first Render.
 */
#include "Scene/SceneGraph.h"

#include "Base/Exception.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/RenderingContext.h"
#include "Scene/Camera.h"
#include "Scene/CameraBehavior.h"
#include "Scene/Light.h"
#include "Scene/MME/MMEShader.h"
#include "Scene/RenderingPass.h"
#include "Scene/SceneGraphManager.h"
#include "Scene/SceneGraphRenderingContext.h"
#include "Scene/VisualNode.h"

#include <algorithm>

namespace zv {

namespace {

// Where each button's record is kept.
constexpr struct
{
    int32_t button;
    // Render reads the records by these numbers directly, so a change here must be made there as
    // well.
    int index;
} MouseButtonSlots[] = {
    {MouseButton::Left, 0},
    {MouseButton::Right, 1},
    {MouseButton::Middle, 2},
};

}  // namespace

SceneGraph::SceneGraph() = default;

SceneGraph::~SceneGraph()
{
    // A camera held elsewhere outlives its graph: it must not keep a link
    // to it. Each one leaves the list as its owner changes.
    Array<Camera*> cameras = mCameras;
    for (Camera* camera : cameras) {
        camera->SetOwnerSceneGraph(nullptr);
    }
    mLayers.Clear();
}

void SceneGraph::UpdateFrame(float elapsedTime)
{
    mElapsedTime = elapsedTime;
    mTotalTime += elapsedTime;
}

void SceneGraph::CreateCore(SceneGraphManager* manager)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException());
    }
    mManager = RefPtr<SceneGraphManager>(manager, true);
}

void SceneGraph::Render(RenderTarget* renderTarget, Camera* camera)
{
    if (renderTarget == nullptr || camera == nullptr) {
        ZV_THROW(ArgumentException("A scene renders only into a target with a camera."));
    }
    if (!mManager) {
        ZV_THROW(InvalidOperationException("The scene graph has no manager."));
    }
    const float width = static_cast<float>(renderTarget->GetWidth());
    const float height = static_cast<float>(renderTarget->GetHeight());

    mSceneParams.time = static_cast<float>(mTotalTime);
    mSceneParams.elapsedTime = mElapsedTime;
    // Maps pixels to -1 to 1: in a target 800 wide, x = 0 gives -1, 400 gives 0 and 800 gives 1.
    // The y axis is not turned, so row 0 gives -1.
    mSceneParams.mousePosition =
        Vector4(mMousePosition.x * 2.0f / width - 1.0f, mMousePosition.y * 2.0f / height - 1.0f, 0.0f, 0.0f);
    mSceneParams.leftMouseDown = ToViewCoordinates(mMouseButtonStates[0], width, height);
    mSceneParams.middleMouseDown = ToViewCoordinates(mMouseButtonStates[2], width, height);
    mSceneParams.rightMouseDown = ToViewCoordinates(mMouseButtonStates[1], width, height);
    // A copy: an update may create or release shaders of the list.
    const Array<MMEShader*> shaders = mManager->GetShaders();
    for (MMEShader* shader : shaders) {
        shader->UpdateSceneParams(mSceneParams, mManager.Get());
    }

    mRenderingNodes.Clear();
    mLights.Clear();
    const SizeF viewSize(width, height);
    // The matrices depend on the target's size, so they are updated before the effects and the
    // node collection use the camera.
    camera->UpdateMatrices(viewSize);
    for (MMEShader* shader : shaders) {
        shader->UpdateCameraParams(camera, width, height);
    }

    if (SceneNode* root = GetRootNode()) {
        root->CollectRenderingNodes(camera, &mRenderingNodes, &mLights);
    }
    // Has to follow the collection, which is what fills the light list.
    for (Light* light : mLights) {
        light->UpdateMatrices(viewSize);
    }
    // Nodes of one priority, as most scenes have, are in order already: the
    // sort's buffer and passes would change nothing.
    const auto higher = [](const VisualNode* a, const VisualNode* b) { return a->GetPriority() > b->GetPriority(); };
    if (!std::is_sorted(mRenderingNodes.begin(), mRenderingNodes.end(), higher)) {
        // Higher priority is drawn first, and the stable sort keeps the collected order among
        // equals: priorities 0, 5, 0 become 5, then the two zeros as they were.
        std::stable_sort(mRenderingNodes.begin(), mRenderingNodes.end(), higher);
    }

    SceneGraphRenderingContext* context = mManager->GetRenderingContext();
    context->SetCurrentCamera(camera);
    // The rendering context is optional here; without one the passes still run, but no matrices or
    // target are set.
    if (RenderingContext* rendering = context->GetRenderingContext()) {
        rendering->SetViewProjection(camera->GetViewMatrix(), camera->GetProjectionMatrix());
        rendering->SetRenderTarget(0, renderTarget);
    }

    Array<RenderingPass*>* passes = GetRenderingPasses();
    if (passes != nullptr) {
        for (RenderingPass* pass : *passes) {
            if (pass == nullptr) {
                continue;
            }
            // Set before the nodes render, so the context names the pass at work. PostRender
            // follows while it is still set, and before the next pass begins.
            context->SetCurrentPass(pass);
            pass->RenderNodes(context, mRenderingNodes);
            pass->PostRender(context);
        }
    }
    // Nothing between renders may reach the pass or camera through here.
    context->SetCurrentPass(nullptr);
    context->SetCurrentCamera(nullptr);
}

bool SceneGraph::InjectMouseMove(int x, int y)
{
    mMousePosition = Point(x, y);
    // The loop runs over a copy and stays valid if a behavior changes the camera list while it
    // handles the event.
    Array<Camera*> cameras = mCameras;
    for (Camera* camera : cameras) {
        if (CameraBehavior* behavior = camera->GetCameraBehavior()) {
            behavior->InjectMouseMove(x, y);
        }
    }
    return true;
}

// A button without a record is still forwarded to the cameras. The result is false even if a
// behavior handled the press, while InjectMouseMove returns true.
bool SceneGraph::InjectMouseButtonDown(MouseButton button, int x, int y)
{
    if (MouseButtonState* state = FindMouseButtonState(button)) {
        // Where the last move left the mouse, not the press's own position.
        state->position = mMousePosition;
        state->time = static_cast<float>(mTotalTime);
        state->pressed = true;
    }
    Array<Camera*> cameras = mCameras;
    for (Camera* camera : cameras) {
        if (CameraBehavior* behavior = camera->GetCameraBehavior()) {
            behavior->InjectMouseButtonDown(button, x, y);
        }
    }
    return false;
}

bool SceneGraph::InjectMouseButtonUp(MouseButton button, int x, int y)
{
    if (MouseButtonState* state = FindMouseButtonState(button)) {
        // Position and time stay those of the last press, so effects can still read where and when
        // it happened after the release.
        state->pressed = false;
    }
    Array<Camera*> cameras = mCameras;
    for (Camera* camera : cameras) {
        if (CameraBehavior* behavior = camera->GetCameraBehavior()) {
            behavior->InjectMouseButtonUp(button, x, y);
        }
    }
    return false;
}

bool SceneGraph::InjectMouseWheel(int delta)
{
    Array<Camera*> cameras = mCameras;
    for (Camera* camera : cameras) {
        if (CameraBehavior* behavior = camera->GetCameraBehavior()) {
            behavior->InjectMouseWheel(delta);
        }
    }
    return false;
}

const SceneGraph::MouseButtonState& SceneGraph::GetMouseButtonState(MouseButton button) const
{
    // The cast only reuses the search, which changes nothing; the result is handed out as const
    // again.
    const MouseButtonState* state = const_cast<SceneGraph*>(this)->FindMouseButtonState(button);
    if (state == nullptr) {
        ZV_THROW(ArgumentException("Only the left, right and middle buttons have a state, not %d.",
                                   static_cast<int>(button)));
    }
    return *state;
}

SceneGraph::MouseButtonState* SceneGraph::FindMouseButtonState(MouseButton button)
{
    for (const auto& slot : MouseButtonSlots) {
        if (slot.button == button) {
            return &mMouseButtonStates[slot.index];
        }
    }
    return nullptr;
}

// Packs a record into one vector: x and y are the position, z is 1 while pressed, w is the time of
// the press. A press held since second 2 at (200, 150) in an 800 by 600 target gives (-0.5, -0.5,
// 1, 2).
Vector4 SceneGraph::ToViewCoordinates(const MouseButtonState& state, float width, float height) const
{
    return Vector4(state.position.x * 2.0f / width - 1.0f, state.position.y * 2.0f / height - 1.0f,
                   state.pressed ? 1.0f : 0.0f, state.time);
}

}  // namespace zv
