#pragma once

#include "Base/RefObject.h"
#include "Math/Matrix.h"
#include "Math/Vector3.h"
#include "Text/GenericString.h"

namespace zv {

class ModelCore;

// A bone of a model; no loader of the engine creates one.
class ModelBoneCore : public RefObject
{
public:
    ModelBoneCore(ModelCore* owner, int boneIndex);

    // With a parent: the offset from the parent's initial position and the
    // inverse of the own one. A root keeps a zero offset and the identity.
    void RefreshInitialValues();

    String Name;
    Vector3 OrgPosition;
    // Negative for a root bone.
    int ParentBoneIndex = -1;

    ModelCore* GetOwner() const { return mOwner; }
    int GetBoneIndex() const { return mBoneIndex; }
    const Vector3& GetOffsetFromParent() const { return mOffsetFromParent; }
    const Matrix& GetInitialTranstormInv() const { return mInitialTranstormInv; }

private:
    ModelCore* mOwner;
    int mBoneIndex;
    Vector3 mOffsetFromParent;
    Matrix mInitialTranstormInv;
};

}  // namespace zv
