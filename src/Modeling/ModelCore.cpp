/*
 * Releases the parts a model holds when it is destroyed, and passes a refresh of initial values on
 * to its bones.
 */
#include "Modeling/ModelCore.h"

#include "Modeling/ModelBoneCore.h"
#include "Modeling/ModelIKCore.h"
#include "Modeling/ModelJointCore.h"
#include "Modeling/ModelMorphCore.h"
#include "Modeling/ModelRigidBodyCore.h"

namespace zv {
namespace {

template<typename T>
void ReleaseAll(Array<T*>& list)
{
    // Null slots are skipped, and the list is cleared afterwards so that it keeps no pointer to a
    // released object.
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list[i] != nullptr) {
            list[i]->Release();
        }
    }
    list.Clear();
}

}  // namespace

ModelCore::ModelCore() = default;

ModelCore::~ModelCore()
{
    ReleaseAll(Joints);
    ReleaseAll(RigidBodys);
    ReleaseAll(Morphs);
    ReleaseAll(IKs);
    ReleaseAll(Bones);
}

void ModelCore::RefreshInitialValues()
{
    for (int i = 0; i < Bones.GetCount(); ++i) {
        Bones[i]->RefreshInitialValues();
    }
}

}  // namespace zv
