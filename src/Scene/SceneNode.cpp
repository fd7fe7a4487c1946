#include "Scene/SceneNode.h"

#include "Base/Exception.h"
#include "Scene/SceneGraph.h"
#include "Scene/SceneGraphManager.h"

namespace zv {

ZV_SCENE_TYPE_INFO_IMPLEMENT(SceneNode, tr::ReflectionObject);

SceneNode::SceneNode() = default;

SceneNode::~SceneNode()
{
    if (mManager != nullptr) {
        mManager->DetachNode(this);
    }
    // A child that someone else still holds outlives this node: it must not
    // keep a link to it, nor a global matrix made under it.
    if (mChildren) {
        for (int i = 0; i < mChildren->GetCount(); ++i) {
            SceneNode* child = mChildren->GetAt(i);
            child->mParent = nullptr;
            child->mGlobalStale = true;
        }
    }
}

SceneNodeRefList* SceneNode::GetChildren() const
{
    if (!mChildren) {
        mChildren = NewObject<SceneNodeRefList>();
    }
    return mChildren.Get();
}

void SceneNode::UpdateFrame(float) {}

void SceneNode::UpdateTransformHierarchy(SceneNode* parent, float elapsedTime)
{
    const bool localChanged = mTransformModified;
    if (localChanged) {
        RebuildLocalMatrix();
        mLocalIsIdentity = mLocalMatrix == Matrix::Identity;
    }
    // A node that did not move, under the parent it was derived under and
    // that did not move either, keeps its global matrix: most sprites of a
    // frame are left untouched, and rewriting all of their matrices each
    // frame costs a walk through memory.
    const bool parentChanged = parent != nullptr && parent->mGlobalChanged;
    mGlobalChanged = localChanged || mGlobalStale || parentChanged || parent != mParent;
    if (mGlobalChanged) {
        // Under a parent that places nothing (the root, most often) the
        // product is the local matrix itself.
        const bool parentPlaces = parent != nullptr && !parent->mGlobalIsIdentity;
        mGlobalMatrix = parentPlaces ? mLocalMatrix * parent->mGlobalMatrix : mLocalMatrix;
        mGlobalIsIdentity = mLocalIsIdentity && !parentPlaces;
        // Derived under another node than the parent: the next update
        // under the parent derives it again.
        mGlobalStale = parent != mParent;
    }
    UpdateFrame(elapsedTime);

    if (!mChildren) {
        return;
    }
    int i = 0;
    while (i < mChildren->GetCount()) {
        SceneNode* child = mChildren->GetAt(i);
        child->UpdateTransformHierarchy(this, elapsedTime);
        if (child->mAutoRemove && child->GetReferenceCount() == 1) {
            // Only this list holds it: removing deletes it, and the next
            // sibling moves into this index.
            mChildren->RemoveAt(i);
        } else {
            ++i;
        }
    }
}

void SceneNode::CollectRenderingNodes(Camera* camera, Array<VisualNode*>* renderingNodes, Array<Light*>* lights)
{
    if (!mChildren) {
        return;
    }
    for (int i = 0; i < mChildren->GetCount(); ++i) {
        mChildren->GetAt(i)->CollectRenderingNodes(camera, renderingNodes, lights);
    }
}

void SceneNode::UpdateAffectLights(Array<Light*>&, int) {}

void SceneNode::DrawSubsetWithShader(SceneGraphRenderingContext*, int, MMEShader*, ShaderPass*) {}

void SceneNode::OnOwnerSceneGraphChanged(SceneGraph*, SceneGraph*) {}

const Matrix& SceneNode::GetFrameMatrix(const String&) const { return Matrix::Identity; }

float SceneNode::GetMorphValue(const String&) const { return 0.0f; }

void SceneNode::Initialize(SceneGraph* owner)
{
    if (owner == nullptr) {
        ZV_THROW(ArgumentException());
    }
    SceneGraphManager* manager = owner->GetManager();
    if (manager != mManager) {
        if (mManager != nullptr) {
            mManager->DetachNode(this);
        }
        mManager = manager;
        if (mManager != nullptr) {
            mManager->AttachNode(this);
        }
    }
    SetOwnerSceneGraph(owner);
}

void SceneNode::SetOwnerSceneGraph(SceneGraph* owner)
{
    SceneGraph* previous = mOwner;
    mOwner = owner;
    if (owner != previous) {
        OnOwnerSceneGraphChanged(owner, previous);
    }
}

void SceneNode::AddChild(SceneNode* child)
{
    if (child == nullptr) {
        ZV_THROW(ArgumentException());
    }
    if (child->mParent != nullptr) {
        ZV_THROW(InvalidOperationException());
    }
    // The node itself or one of its ancestors would close a cycle.
    for (const SceneNode* node = this; node != nullptr; node = node->mParent) {
        if (node == child) {
            ZV_THROW(InvalidOperationException());
        }
    }
    GetChildren()->Add(child);
    child->mParent = this;
    child->mGlobalStale = true;
    child->SetOwnerSceneGraph(mOwner);
}

void SceneNode::SetName(const String& name)
{
    if (name == mName) {
        return;
    }
    if (mManager != nullptr) {
        mManager->OnNodeRename(this, mName, name);
    }
    mName = name;
}

void SceneNode::SetPosition(const Vector3& position)
{
    mTransform.Translation = position;
    mTransformModified = true;
}

void SceneNode::SetScale(const Vector3& scale)
{
    mTransform.Scale = scale;
    mTransformModified = true;
}

void SceneNode::SetRotation(const Quaternion& rotation)
{
    mTransform.Rotation = rotation;
    mTransformModified = true;
}

void SceneNode::SetCenter(const Vector3& center)
{
    mCenter = center;
    mTransformModified = true;
}

SceneNode::RenderingPassClientData& SceneNode::GetRenderingPassClientData(int passId)
{
    if (passId < 0 || passId >= MaxRenderingPassCount) {
        ZV_THROW(OutOfRangeException());
    }
    if (mFirstPassEntry.passId == passId) {
        return mFirstPassEntry.data;
    }
    if (mFirstPassEntry.passId < 0) {
        mFirstPassEntry.passId = passId;
        return mFirstPassEntry.data;
    }
    for (PassEntry& entry : mMorePassEntries) {
        if (entry.passId == passId) {
            return entry.data;
        }
    }
    PassEntry& added = mMorePassEntries.emplace_back();
    added.passId = passId;
    return added.data;
}

void SceneNode::RebuildLocalMatrix()
{
    // Row vectors: a point is moved to the pivot, scaled, rotated, then
    // placed at the translation.
    mLocalMatrix = Matrix::Identity;
    mLocalMatrix.Translate(-mCenter.X, -mCenter.Y, -mCenter.Z);
    mLocalMatrix.Scale(mTransform.Scale);
    mLocalMatrix.RotateQuaternion(mTransform.Rotation);
    mLocalMatrix.Translate(mTransform.Translation);
    mTransformModified = false;
}

}  // namespace zv
