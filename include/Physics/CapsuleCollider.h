#pragma once

#include "Base/RefPtr.h"
#include "Physics/Collider.h"

namespace zv::Physics {

// A capsule along the Y axis; radius and height mean what Bullet's capsule
// makes of them (the height is that of the cylinder between the caps).
class CapsuleCollider : public Collider
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    // On the current physics manager.
    static RefPtr<CapsuleCollider> Create(float radius, float height);

    CapsuleCollider() = default;
    // The radius must be positive and the height not negative, both finite.
    void Initialize(PhysicsManager* manager, float radius, float height);
};

}  // namespace zv::Physics
