#pragma once

#include "Base/Array.h"
#include "Base/RefPtr.h"
#include "Math/Matrix.h"
#include "Math/SQTTransform.h"
#include "Math/Vector3.h"
#include "Reflection/ReflectionObject.h"
#include "Scene/IMMESceneObject.h"
#include "Scene/SceneNodeRefList.h"
#include "Scene/SceneNodeType.h"
#include "Scene/SceneTypeInfo.h"
#include "Text/GenericString.h"

#include <cstdint>
#include <vector>

namespace zv {

class Camera;
class Light;
class MMEShader;
class RenderingPass;
class SceneGraph;
class SceneGraphManager;
class SceneGraphRenderingContext;
class ShaderPass;
class VisualNode;

// The element of every scene tree: a name, a local transform about a
// centre, a parent, children held by reference, and the global matrix that
// the per-frame update derives from the parent's. Back links (parent, owner
// graph, manager) hold no reference. Caller's thread only.
class SceneNode : public tr::ReflectionObject, public IMMESceneObject
{
    ZV_SCENE_TYPE_INFO_DECLARE();

public:
    static constexpr int MaxRenderingPassCount = 32;

    // What the effect selection of a rendering pass keeps per node and pass
    // identifier: the pass that last resolved this node's effect, with its
    // serial number (a new pass may take a destroyed one's address), and
    // the index of the matching effect assignment (-1 none).
    struct RenderingPassClientData
    {
        RenderingPass* pass = nullptr;
        uint64_t serial = 0;
        int32_t index = 0;
    };

    SceneNode();
    ~SceneNode() override;

    virtual SceneNodeType GetSceneNodeType() const { return SceneNodeType::SceneNode; }
    // Per-frame work of subclasses; nothing here.
    virtual void UpdateFrame(float elapsedTime);
    virtual void UpdateTransformHierarchy(SceneNode* parent, float elapsedTime);
    // Walks the children in order; a plain node adds nothing itself.
    virtual void CollectRenderingNodes(Camera* camera, Array<VisualNode*>* renderingNodes, Array<Light*>* lights);
    virtual void UpdateAffectLights(Array<Light*>& lights, int maxCount);
    virtual void DrawSubsetWithShader(SceneGraphRenderingContext* context, int subsetIndex, MMEShader* shader,
                                      ShaderPass* pass);
    virtual void OnOwnerSceneGraphChanged(SceneGraph* newOwner, SceneGraph* oldOwner);

    bool IsVisible() const override { return false; }
    const Matrix& GetMatrix() const override { return mGlobalMatrix; }
    float GetOpacity() const override { return 0.0f; }
    const Matrix& GetFrameMatrix(const String& frameName) const override;
    float GetMorphValue(const String& morphName) const override;
    Array<Light*>* GetAffectLightList() override { return nullptr; }

    // The manager comes from the owner, which must not be null
    // (zv::ArgumentException); a name set before registers now.
    void Initialize(SceneGraph* owner);
    void SetOwnerSceneGraph(SceneGraph* owner);
    SceneGraph* GetOwnerSceneGraph() const { return mOwner; }
    SceneGraphManager* GetManager() const { return mManager; }

    // Null: zv::ArgumentException. A child with a parent, this node or one
    // of its ancestors: zv::InvalidOperationException. Either way both trees
    // stay as they were.
    void AddChild(SceneNode* child);
    // Made on first use: most nodes (sprites) never have children.
    SceneNodeRefList* GetChildren() const;
    SceneNode* GetParent() const { return mParent; }

    void SetName(const String& name);
    const String& GetName() const { return mName; }

    void SetPosition(const Vector3& position);
    const Vector3& GetPosition() const { return mTransform.Translation; }
    void SetScale(const Vector3& scale);
    const Vector3& GetScale() const { return mTransform.Scale; }
    void SetRotation(const Quaternion& rotation);
    const Quaternion& GetRotation() const { return mTransform.Rotation; }
    void SetCenter(const Vector3& center);
    const Vector3& GetCenter() const { return mCenter; }
    bool IsTransformModified() const { return mTransformModified; }
    const Matrix& GetLocalMatrix() const { return mLocalMatrix; }
    const Matrix& GetCombinedGlobalMatrix() const { return mGlobalMatrix; }

    void SetPriority(int32_t priority) { mPriority = priority; }
    int32_t GetPriority() const { return mPriority; }
    void SetAutoRemove(bool enabled) { mAutoRemove = enabled; }
    bool IsAutoRemove() const { return mAutoRemove; }

    // An identifier outside 0 to 31 is a zv::OutOfRangeException. The entry
    // stays in place until an identifier not asked for before is.
    RenderingPassClientData& GetRenderingPassClientData(int passId);

    // Called by a manager that goes before its nodes.
    void OnManagerDestroyed() { mManager = nullptr; }

private:
    // A pass's entry under its identifier (-1: none).
    struct PassEntry
    {
        int32_t passId = -1;
        RenderingPassClientData data;
    };

    void RebuildLocalMatrix();

    // What the per-frame walk reads of every node, together, ahead of the
    // matrices: many sprites are walked each frame, most of them unchanged.
    bool mTransformModified = true;
    bool mLocalIsIdentity = false;
    bool mGlobalIsIdentity = false;
    bool mAutoRemove = false;
    // The global matrix was derived again by the last update, so the
    // children derive theirs again too.
    bool mGlobalChanged = false;
    // The global matrix does not follow from the parent's and the local one
    // as they stand: not derived yet, derived under another parent than
    // mParent, or the parent changed since.
    bool mGlobalStale = true;
    mutable RefPtr<SceneNodeRefList> mChildren;
    SceneNode* mParent = nullptr;
    SceneGraphManager* mManager = nullptr;
    SceneGraph* mOwner = nullptr;
    String mName;
    Matrix mLocalMatrix;
    SQTTransform mTransform;
    Vector3 mCenter;
    int32_t mPriority = 0;
    Matrix mGlobalMatrix;
    // Only the passes the node met: a node meets few of the 32, and a table
    // of all of them for each of many sprites would be most of their
    // memory. The first one in the node itself, which is all that most
    // nodes need.
    PassEntry mFirstPassEntry;
    std::vector<PassEntry> mMorePassEntries;
};

}  // namespace zv
