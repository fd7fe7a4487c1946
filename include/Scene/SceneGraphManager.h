#pragma once

#include "Base/Array.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Base/Stack.h"
#include "Text/GenericString.h"

#include <bitset>
#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>

namespace zv {

class Basic2DSceneGraph;
class Camera;
class CameraViewportLayer;
class FileManager;
class GraphicsFrameReport;
class GraphicsManager;
class IEffectBatchRenderer;
class MaterialList2;
class MMDSceneGraph;
class MMEShader;
class RenderingPass;
class SceneGraphRenderingContext;
class SceneNode;
class Texture;
class Texture2D;
class Viewport;

namespace Physics {
class PhysicsManager;
}

namespace detail {
class EffectManager;
class ModelManager;
}  // namespace detail

// The scene side of the engine: it makes the default 3D and 2D scene graphs
// with a camera layer for each on the main viewport, hands out rendering-pass identifiers,
// keeps the registries of effect shaders, cameras and nodes by name, and
// owns the rendering context that every scene graph renders through. The
// registries hold no references; each registered object leaves when it is
// destroyed, and a manager that goes first detaches the nodes it still
// knows. Caller's thread only.
class SceneGraphManager : public RefObject
{
public:
    struct ConfigData
    {
        // The engine's diagnostics core, which visual nodes count their
        // draws in; may be null.
        GraphicsFrameReport* diagnostics = nullptr;
        FileManager* fileManager = nullptr;
        Physics::PhysicsManager* physicsManager = nullptr;
        GraphicsManager* graphicsManager = nullptr;
        detail::EffectManager* effectManager = nullptr;
        // The effect manager's drawing side, which the scene reaches without
        // linking the effect library; the 3D graph draws the effects with it
        // when it is set.
        IEffectBatchRenderer* effectBatchRenderer = nullptr;
        detail::ModelManager* modelManager = nullptr;
        Viewport* mainViewport = nullptr;
    };

    // Without a graphics manager: zv::ArgumentException.
    explicit SceneGraphManager(const ConfigData& configData);
    ~SceneGraphManager() override;
    SceneGraphManager(const SceneGraphManager&) = delete;
    SceneGraphManager& operator=(const SceneGraphManager&) = delete;

    // The 3D graph, the 2D graph, then their camera layers on the main
    // viewport, 3D first; without a main viewport the layers are made and
    // added nowhere. A second call: zv::InvalidOperationException.
    void Initialize();
    // Takes the layers off the viewport and releases them, then the graphs;
    // stops being the process-wide instance. Copes with a partial start-up.
    void Finalize();
    // The 3D graph, then the 2D graph.
    void UpdateFrame(float elapsedTime);
    void CreateDefaultSceneGraph() { Initialize(); }
    void ReleaseDefaultSceneGraph() { Finalize(); }
    void UpdateFrameDefaultSceneGraph(float elapsedTime) { UpdateFrame(elapsedTime); }

    MMDSceneGraph* GetDefault3DSceneGraph() const { return mDefault3DSceneGraph.Get(); }
    Basic2DSceneGraph* GetDefault2DSceneGraph() const { return mDefault2DSceneGraph.Get(); }
    CameraViewportLayer* GetDefault3DCameraViewportLayer() const { return mDefault3DCameraLayer.Get(); }
    CameraViewportLayer* GetDefault2DCameraViewportLayer() const { return mDefault2DCameraLayer.Get(); }

    // The process-wide manager that static accessors of the scene read; the
    // engine publishes it after start-up, and Finalize clears it.
    static SceneGraphManager* GetInstance();
    static void SetInstance(SceneGraphManager* manager);
    // The instance, or zv::InvalidOperationException without one.
    static SceneGraphManager* GetCheckedInstance();

    // The pass receives the top free identifier, 31 first. Null:
    // zv::ArgumentException; no identifier free:
    // zv::InvalidOperationException with nothing changed.
    void AddRenderingPass(RenderingPass* pass);
    // Gives the pass's identifier back; one outside 0 to 31 or already free
    // is ignored, so that no identifier is handed out twice.
    void RemoveRenderingPass(RenderingPass* pass);
    int GetFreeRenderingPassIdCount() const { return mFreePassIds.GetCount(); }

    // Null: zv::ArgumentException.
    void AddShader(MMEShader* shader);
    // Removes the first occurrence; a shader not listed is ignored.
    void RemoveShader(MMEShader* shader);
    const Array<MMEShader*>& GetShaders() const { return mShaders; }
    // Every camera appends itself when initialised and removes itself when
    // destroyed.
    Array<Camera*>& GetCameras() { return mCameras; }

    // The first node registered under the name, or null.
    SceneNode* FindNodeFirst(const String& name) const;
    // Called by a node before its name changes; an empty old name only
    // inserts, an empty new name only removes.
    void OnNodeRename(SceneNode* node, const String& oldName, const String& newName);
    // A node initialised with this manager, and its leaving; a node still
    // attached when the manager goes loses its manager.
    void AttachNode(SceneNode* node);
    void DetachNode(SceneNode* node);

    SceneGraphRenderingContext* GetRenderingContext() const { return mRenderingContext.get(); }
    GraphicsFrameReport* GetDiagnostics() const { return mDiagnostics; }
    FileManager* GetFileManager() const { return mFileManager.Get(); }
    Physics::PhysicsManager* GetPhysicsManager() const { return mPhysicsManager.Get(); }
    GraphicsManager* GetGraphicsManager() const { return mGraphicsManager.Get(); }
    detail::EffectManager* GetEffectManager() const { return mEffectManager; }
    IEffectBatchRenderer* GetEffectBatchRenderer() const { return mEffectBatchRenderer; }
    detail::ModelManager* GetModelManager() const { return mModelManager; }
    Texture2D* GetDefaultTexture() const { return mDefaultTexture.Get(); }
    Viewport* GetMainViewport() const { return mMainViewport; }
    // Whether the passes draw neighbouring nodes that draw alike in one
    // call (the default), or each node on its own; the pixels are the same.
    void SetNodeBatchingEnabled(bool enabled) { mNodeBatchingEnabled = enabled; }
    bool IsNodeBatchingEnabled() const { return mNodeBatchingEnabled; }
    // The material list of one subset that sprites of this texture (or
    // none) share while none of them changed its materials; the update of
    // each frame lets go of the lists no sprite draws with any more.
    MaterialList2* GetSharedSpriteMaterials(Texture* texture);
    // A node left the shared list of that texture: when no other draws
    // with it, it goes now. The list is not touched unless it is the one
    // kept for the texture.
    void ReleaseSharedSpriteMaterials(Texture* texture, const MaterialList2* list);

private:
    using NodeNameMap = std::multimap<String, SceneNode*>;

    GraphicsFrameReport* mDiagnostics;
    RefPtr<FileManager> mFileManager;
    // Kept for the scene's users; the scene itself does not simulate.
    RefPtr<Physics::PhysicsManager> mPhysicsManager;
    RefPtr<GraphicsManager> mGraphicsManager;
    detail::EffectManager* mEffectManager;
    IEffectBatchRenderer* mEffectBatchRenderer;
    detail::ModelManager* mModelManager;
    RefPtr<Texture2D> mDefaultTexture;
    std::unique_ptr<SceneGraphRenderingContext> mRenderingContext;
    Stack<int> mFreePassIds;
    // Tells each pass from those that had its address and identifier.
    uint64_t mPassSerial = 0;
    // Set for each identifier handed out and not yet given back.
    std::bitset<32> mUsedPassIds;
    NodeNameMap mNodeNames;
    std::unordered_set<SceneNode*> mAttachedNodes;
    Array<MMEShader*> mShaders;
    Array<Camera*> mCameras;
    RefPtr<MMDSceneGraph> mDefault3DSceneGraph;
    RefPtr<Basic2DSceneGraph> mDefault2DSceneGraph;
    RefPtr<CameraViewportLayer> mDefault3DCameraLayer;
    RefPtr<CameraViewportLayer> mDefault2DCameraLayer;
    Viewport* mMainViewport;
    bool mNodeBatchingEnabled = true;
    std::map<Texture*, RefPtr<MaterialList2>> mSharedSpriteMaterials;
};

}  // namespace zv
