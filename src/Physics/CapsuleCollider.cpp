/*
 * Makes an upright capsule shape from a radius and a height and hands it to the base collider,
 * which owns it.
 */
#include "Physics/CapsuleCollider.h"

#include "Physics/PhysicsManager.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace zv::Physics {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, CapsuleCollider, Collider);

RefPtr<CapsuleCollider> CapsuleCollider::Create(float radius, float height)
{
    RefPtr<CapsuleCollider> collider = NewObject<CapsuleCollider>();
    collider->Initialize(PhysicsManager::GetInstance(nullptr), radius, height);
    return collider;
}

void CapsuleCollider::Initialize(PhysicsManager* manager, float radius, float height)
{
    // The radius must be above zero, but a height of zero is allowed and gives a sphere.
    if (!std::isfinite(radius) || radius <= 0.0f || !std::isfinite(height) || height < 0.0f) {
        ZV_THROW(ArgumentException("capsule radius %g, height %g", static_cast<double>(radius),
                                   static_cast<double>(height)));
    }
    // Bullet measures the height between the centres of the two end caps, so radius 1 and height 3
    // stand 5 units tall.
    Collider::Initialize(manager, new btCapsuleShape(radius, height));
}

}  // namespace zv::Physics
