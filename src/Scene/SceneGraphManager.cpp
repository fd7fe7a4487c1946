/*
 * Keeps what scene nodes share: the default 3D and 2D graphs with their camera layers, a pool of
 * rendering-pass identifiers, an index of node names, and the material lists that sprites of one
 * texture draw with. The constructor prepares only the pool and the rendering context; the graphs
 * come with Initialize and go with Finalize. Nodes attach and detach themselves, and sprites fetch
 * a list by texture and report when they let go of it. The process-wide instance is whatever
 * SetInstance was given, until that manager is finalized or destroyed.
 */
#include "Scene/SceneGraphManager.h"

#include "Base/Exception.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Texture2D.h"
#include "Graphics/Viewport.h"
#include "IO/FileManager.h"
#include "Physics/PhysicsManager.h"
#include "Scene/Basic2DSceneGraph.h"
#include "Scene/Camera.h"
#include "Scene/CameraViewportLayer.h"
#include "Scene/MMDSceneGraph.h"
#include "Scene/MaterialList2.h"
#include "Scene/RenderingPass.h"
#include "Scene/SceneGraphRenderingContext.h"
#include "Scene/SceneNode.h"

#include <iterator>
#include <vector>

namespace zv {

namespace {
// The process-wide manager; see GetInstance.
SceneGraphManager* sInstance = nullptr;
}  // namespace

SceneGraphManager::SceneGraphManager(const ConfigData& configData)
    : mDiagnostics(configData.diagnostics),
      mFileManager(configData.fileManager, true),
      mPhysicsManager(configData.physicsManager, true),
      mGraphicsManager(configData.graphicsManager, true),
      mEffectManager(configData.effectManager),
      mEffectBatchRenderer(configData.effectBatchRenderer),
      mModelManager(configData.modelManager),
      mMainViewport(configData.mainViewport)
{
    // Checked before the body uses the graphics manager: the rendering context below is built from
    // it.
    if (configData.graphicsManager == nullptr) {
        ZV_THROW(ArgumentException());
    }
    // All identifiers start free, 0 up to the size of the bit set less one. From then on an
    // identifier sits in this pool or has its bit set: AddRenderingPass and RemoveRenderingPass
    // change both together.
    mFreePassIds.Reserve(static_cast<int>(mUsedPassIds.size()));
    for (int id = 0; id < static_cast<int>(mUsedPassIds.size()); ++id) {
        mFreePassIds.Push(id);
    }
    mRenderingContext = std::make_unique<SceneGraphRenderingContext>(configData.graphicsManager->GetRenderingContext(),
                                                                     configData.graphicsManager->GetGraphicsContext());
}

SceneGraphManager::~SceneGraphManager()
{
    // Another manager may have been made the instance since, and that one stays.
    if (sInstance == this) {
        sInstance = nullptr;
    }
    // A node held elsewhere can outlive the manager, and its destructor calls DetachNode on the
    // manager it knows. The callback must not detach the node itself, as that would erase from the
    // set being walked.
    for (SceneNode* node : mAttachedNodes) {
        node->OnManagerDestroyed();
    }
}

void SceneGraphManager::Initialize()
{
    // One graph is enough to refuse: after a start that failed halfway, Finalize has to run before
    // the next attempt.
    if (mDefault3DSceneGraph || mDefault2DSceneGraph) {
        ZV_THROW(InvalidOperationException("The default scene graphs exist already."));
    }
    // Each graph is kept before its start-up, so that Finalize releases
    // what a failure left.
    mDefault3DSceneGraph = NewObject<MMDSceneGraph>();
    mDefault3DSceneGraph->Initialize(this);
    mDefault2DSceneGraph = NewObject<Basic2DSceneGraph>();
    mDefault2DSceneGraph->Initialize(this);

    // The viewport draws its layers in the order added: 3D, then 2D over it.
    mDefault3DCameraLayer = NewObject<CameraViewportLayer>(mDefault3DSceneGraph->GetMainCamera());
    // Without a main viewport the layers are still made and kept, but nothing is added here.
    if (mMainViewport != nullptr) {
        mMainViewport->AddViewportLayer(mDefault3DCameraLayer.Get());
    }
    mDefault2DCameraLayer = NewObject<CameraViewportLayer>(mDefault2DSceneGraph->GetMainCamera());
    if (mMainViewport != nullptr) {
        mMainViewport->AddViewportLayer(mDefault2DCameraLayer.Get());
    }
}

// Works from any stage of Initialize: layers that were never made are skipped, and releasing an
// empty pointer does nothing.
void SceneGraphManager::Finalize()
{
    if (sInstance == this) {
        sInstance = nullptr;
    }
    // The layers were made from the graphs' cameras, so they leave the viewport before the graphs
    // are released.
    for (RefPtr<CameraViewportLayer>* layer : {&mDefault3DCameraLayer, &mDefault2DCameraLayer}) {
        if (*layer && mMainViewport != nullptr) {
            mMainViewport->RemoveViewportLayer(layer->Get());
        }
        *layer = nullptr;
    }
    // The graphs hold this manager: releasing them ends the cycle.
    mDefault3DSceneGraph = nullptr;
    mDefault2DSceneGraph = nullptr;
    // Sprites that are still alive keep their lists through their own references; a later
    // ReleaseSharedSpriteMaterials finds no entry and returns.
    mSharedSpriteMaterials.clear();
}

void SceneGraphManager::UpdateFrame(float elapsedTime)
{
    if (mDefault3DSceneGraph) {
        mDefault3DSceneGraph->UpdateFrame(elapsedTime);
    }
    if (mDefault2DSceneGraph) {
        mDefault2DSceneGraph->UpdateFrame(elapsedTime);
    }
    // Removed sprites have let go of their lists by now.
    for (auto i = mSharedSpriteMaterials.begin(); i != mSharedSpriteMaterials.end();) {
        // A count of 1 is the map's own reference, so no sprite uses the list; two sprites drawing
        // with it make the count 3. Erasing yields the next entry, which keeps the loop valid.
        i = i->second->GetReferenceCount() == 1 ? mSharedSpriteMaterials.erase(i) : std::next(i);
    }
}

void SceneGraphManager::ReleaseSharedSpriteMaterials(Texture* texture, const MaterialList2* list)
{
    const auto found = mSharedSpriteMaterials.find(texture);
    // The address is compared before the count is read. The caller has already dropped its
    // reference, so the list may be gone, and only a match with the map's entry proves that it
    // still exists.
    if (found != mSharedSpriteMaterials.end() && found->second.Get() == list && list->GetReferenceCount() == 1) {
        mSharedSpriteMaterials.erase(found);
    }
}

// A null texture is a key like the others: sprites start with that list. The pointer is only lent,
// so the caller takes a reference before the next UpdateFrame, which drops lists held by the map
// alone.
MaterialList2* SceneGraphManager::GetSharedSpriteMaterials(Texture* texture)
{
    RefPtr<MaterialList2>& list = mSharedSpriteMaterials[texture];
    if (!list) {
        RefPtr<MaterialList2> made = NewObject<MaterialList2>();
        made->Initialize(1, true);
        made->GetAt(0)->SetTexture(texture);
        // Nodes skip this step for a shared list in their own update, so the records have to be
        // made here.
        made->UpdateMaterialInstances();
        list = made;
    }
    return list.Get();
}

SceneGraphManager* SceneGraphManager::GetInstance() { return sInstance; }

void SceneGraphManager::SetInstance(SceneGraphManager* manager) { sInstance = manager; }

SceneGraphManager* SceneGraphManager::GetCheckedInstance()
{
    // An instance that lacks either graph, before Initialize for example, counts as not running.
    // Callers can therefore use both graphs without a check.
    if (sInstance == nullptr || !sInstance->mDefault3DSceneGraph || !sInstance->mDefault2DSceneGraph) {
        ZV_THROW(InvalidOperationException("There is no scene-graph manager: the engine is not running."));
    }
    return sInstance;
}

void SceneGraphManager::AddRenderingPass(RenderingPass* pass)
{
    if (pass == nullptr) {
        ZV_THROW(ArgumentException());
    }
    if (mFreePassIds.IsEmpty()) {
        ZV_THROW(InvalidOperationException("All %d rendering-pass identifiers are in use.",
                                           static_cast<int>(mUsedPassIds.size())));
    }
    int id = 0;
    mFreePassIds.Pop(&id);
    mUsedPassIds.set(static_cast<size_t>(id));
    pass->mPassId = id;
    // Identifiers return to the pool and are handed out again, while the serial only counts up: it
    // tells apart two passes that held the same identifier in turn.
    pass->mSerial = ++mPassSerial;
}

void SceneGraphManager::RemoveRenderingPass(RenderingPass* pass)
{
    if (pass == nullptr) {
        return;
    }
    int id = pass->mPassId;
    // A pass that was removed before carries -1 and stops here, so its identifier cannot enter the
    // pool twice.
    if (id < 0 || id >= static_cast<int>(mUsedPassIds.size()) || !mUsedPassIds.test(static_cast<size_t>(id))) {
        return;
    }
    mUsedPassIds.reset(static_cast<size_t>(id));
    mFreePassIds.Push(id);
    pass->mPassId = -1;
}

void SceneGraphManager::AddShader(MMEShader* shader)
{
    if (shader == nullptr) {
        ZV_THROW(ArgumentException());
    }
    mShaders.Add(shader);
}

void SceneGraphManager::RemoveShader(MMEShader* shader) { mShaders.Remove(shader); }

// Gives null when no attached node has the name. Empty names are not indexed, so looking for one
// finds nothing.
SceneNode* SceneGraphManager::FindNodeFirst(const String& name) const
{
    auto found = mNodeNames.find(name);
    return found != mNodeNames.end() ? found->second : nullptr;
}

// Moves a node's entry from one name to the other. An empty name skips its half: AttachNode passes
// no old name, DetachNode no new one.
void SceneGraphManager::OnNodeRename(SceneNode* node, const String& oldName, const String& newName)
{
    if (!oldName.IsEmpty()) {
        auto range = mNodeNames.equal_range(oldName);
        for (auto it = range.first; it != range.second; ++it) {
            // Several nodes may have the same name, so the entry is chosen by node and the others
            // stay.
            if (it->second == node) {
                mNodeNames.erase(it);
                break;
            }
        }
    }
    if (!newName.IsEmpty()) {
        // Inserted after the equal keys already there: the first registered
        // stays the answer.
        mNodeNames.emplace(newName, node);
    }
}

void SceneGraphManager::AttachNode(SceneNode* node)
{
    // Attaching a node twice must not index its name twice, hence the test that the set really
    // grew.
    if (mAttachedNodes.insert(node).second && !node->GetName().IsEmpty()) {
        OnNodeRename(node, String(), node->GetName());
    }
}

void SceneGraphManager::DetachNode(SceneNode* node)
{
    // The entry is looked up by the node's current name, so this has to run while the node can
    // still be asked for it, as in its destructor.
    if (mAttachedNodes.erase(node) != 0 && !node->GetName().IsEmpty()) {
        OnNodeRename(node, node->GetName(), String());
    }
}

}  // namespace zv
