#pragma once

#include "Base/RefPtr.h"
#include "Math/Vector3.h"
#include "Physics/Collider.h"

namespace zv::Physics {

// A box centred on the body's origin.
class BoxCollider : public Collider
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    // On the current physics manager; the size is the full edge lengths.
    static RefPtr<BoxCollider> Create(const Vector3& size);
    static RefPtr<BoxCollider> Create(float x, float y, float z);

    BoxCollider() = default;
    // Edge lengths that are negative, NaN or infinite are refused.
    void Initialize(PhysicsManager* manager, const Vector3& size);
};

}  // namespace zv::Physics
