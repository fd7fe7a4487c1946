/*
 * Works out a bone's rest data from its original position and that of its parent, which it looks
 * up by index in the owning model.
 */
#include "Modeling/ModelBoneCore.h"

#include "Base/Exception.h"
#include "Modeling/ModelCore.h"

namespace zv {

ModelBoneCore::ModelBoneCore(ModelCore* owner, int boneIndex)
    : mOwner(owner), mBoneIndex(boneIndex), mInitialTranstormInv(Matrix::Identity)
{
}

void ModelBoneCore::RefreshInitialValues()
{
    if (ParentBoneIndex < 0) {
        return;
    }
    if (mOwner == nullptr || ParentBoneIndex >= mOwner->Bones.GetCount()) {
        ZV_THROW(OutOfRangeException("parent bone %d of %d bones", ParentBoneIndex,
                                     mOwner == nullptr ? 0 : mOwner->Bones.GetCount()));
    }
    const ModelBoneCore* parent = mOwner->Bones[ParentBoneIndex];
    // Reads just the parent's OrgPosition, not its derived fields, so bones can be refreshed in
    // any order. A bone at Y 5 under a parent at Y 3 gets an offset of Y 2.
    mOffsetFromParent = OrgPosition - parent->OrgPosition;
    mInitialTranstormInv = Matrix::Translation(-OrgPosition.X, -OrgPosition.Y, -OrgPosition.Z);
}

}  // namespace zv
