#pragma once

#include "Base/RefPtr.h"
#include "Physics/Collider.h"

namespace zv::Physics {

class SphereCollider : public Collider
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    // On the current physics manager.
    static RefPtr<SphereCollider> Create(float radius);

    SphereCollider() = default;
    // The radius must be positive and finite.
    void Initialize(PhysicsManager* manager, float radius);
};

}  // namespace zv::Physics
