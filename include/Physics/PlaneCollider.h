#pragma once

#include "Base/RefPtr.h"
#include "Math/Vector3.h"
#include "Physics/Collider.h"

namespace zv::Physics {

// An infinite static plane through the origin.
class PlaneCollider : public Collider
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    // On the current physics manager.
    static RefPtr<PlaneCollider> Create(const Vector3& direction);

    PlaneCollider() = default;
    // The normal is the direction scaled to length 1; a direction of length
    // 0 or with a NaN or infinite component is refused.
    void Initialize(PhysicsManager* manager, const Vector3& direction);
};

}  // namespace zv::Physics
