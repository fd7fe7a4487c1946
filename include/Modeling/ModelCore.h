#pragma once

#include "Base/Array.h"
#include "Base/CacheManager.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Graphics/IndexBuffer.h"
#include "Graphics/VertexBuffer.h"
#include "Modeling/ModelMaterialCore.h"
#include "Text/GenericString.h"

namespace zv {

class ModelBoneCore;
class ModelIKCore;
class ModelMorphCore;
class ModelRigidBodyCore;
class ModelJointCore;

// A model in memory: its buffers on the device, materials with subsets, and
// the bone, IK, morph, rigid-body and joint lists (one reference each).
class ModelCore : public CacheableRefObject<RefObject>
{
public:
    ModelCore();
    ~ModelCore() override;

    void RefreshInitialValues();

    String Name;
    RefPtr<zv::VertexBuffer> VertexBuffer;
    RefPtr<zv::IndexBuffer> IndexBuffer;
    ModelMaterialCore Material;
    Array<ModelBoneCore*> Bones;
    Array<ModelIKCore*> IKs;
    Array<ModelMorphCore*> Morphs;
    Array<ModelRigidBodyCore*> RigidBodys;
    Array<ModelJointCore*> Joints;
};

}  // namespace zv
