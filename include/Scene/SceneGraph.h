#pragma once

#include "Base/Array.h"
#include "Base/Point.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Platform/MouseButton.h"
#include "Scene/LayerList.h"
#include "Scene/MMESceneParams.h"

namespace zv {

class Camera;
class Light;
class RenderTarget;
class RenderingPass;
class SceneGraphManager;
class SceneNode;
class VisualNode;

// One scene: a root with its tree, a main camera, an ordered list of
// rendering passes, a clock and the mouse state that effect shaders read.
// Subclasses own the root, the camera and the passes. Caller's thread only;
// rendering records commands into the manager's rendering context.
class SceneGraph : public RefObject
{
public:
    struct MouseButtonState
    {
        Point position;
        // The total time at the press.
        float time = 0.0f;
        bool pressed = false;
    };

    SceneGraph();
    ~SceneGraph() override;
    SceneGraph(const SceneGraph&) = delete;
    SceneGraph& operator=(const SceneGraph&) = delete;

    virtual void UpdateFrame(float elapsedTime);
    virtual SceneNode* GetRootNode() = 0;
    virtual Camera* GetMainCamera() = 0;
    virtual Array<RenderingPass*>* GetRenderingPasses() = 0;

    // Takes a reference to the manager, releasing any previous one. Null:
    // zv::ArgumentException.
    void CreateCore(SceneGraphManager* manager);
    SceneGraphManager* GetManager() const { return mManager.Get(); }

    // Draws the graph with the camera into the target. A null target or
    // camera: zv::ArgumentException; a graph without manager:
    // zv::InvalidOperationException.
    void Render(RenderTarget* renderTarget, Camera* camera);

    // Mouse input the user interface left; each offers it to the behaviour
    // of every camera of the graph. A move is always taken.
    bool InjectMouseMove(int x, int y);
    bool InjectMouseButtonDown(MouseButton button, int x, int y);
    bool InjectMouseButtonUp(MouseButton button, int x, int y);
    bool InjectMouseWheel(int delta);

    LayerList* GetLayerList() { return &mLayers; }
    double GetTotalTime() const { return mTotalTime; }
    float GetElapsedTime() const { return mElapsedTime; }
    // The cameras owned by this graph; the cameras keep the list.
    Array<Camera*>& GetCameras() { return mCameras; }
    const Array<VisualNode*>& GetRenderingNodes() const { return mRenderingNodes; }
    const Array<Light*>& GetLights() const { return mLights; }
    // Left, Right or Middle; another button: zv::ArgumentException.
    const MouseButtonState& GetMouseButtonState(MouseButton button) const;
    const Point& GetMousePosition() const { return mMousePosition; }
    // The record the last render handed the effect shaders.
    const MMESceneParams& GetSceneParams() const { return mSceneParams; }

private:
    static constexpr int MouseButtonStateCount = 3;
    // The state record of Left, Right or Middle, else null.
    MouseButtonState* FindMouseButtonState(MouseButton button);
    Vector4 ToViewCoordinates(const MouseButtonState& state, float width, float height) const;

    RefPtr<SceneGraphManager> mManager;
    LayerList mLayers;
    double mTotalTime = 0.0;
    float mElapsedTime = 0.0f;
    Array<Camera*> mCameras;
    Array<VisualNode*> mRenderingNodes;
    Array<Light*> mLights;
    MouseButtonState mMouseButtonStates[MouseButtonStateCount];
    Point mMousePosition;
    MMESceneParams mSceneParams;
};

}  // namespace zv
