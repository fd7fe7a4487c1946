/*
 * Builds a collider over a Bullet sphere: Create makes the object, and Initialize checks the
 * radius before giving a new shape to the base class.
 */
#include "Physics/SphereCollider.h"

#include "Physics/PhysicsManager.h"

#include <btBulletDynamicsCommon.h>

#include <cmath>

namespace zv::Physics {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, SphereCollider, Collider);

RefPtr<SphereCollider> SphereCollider::Create(float radius)
{
    RefPtr<SphereCollider> collider = NewObject<SphereCollider>();
    collider->Initialize(PhysicsManager::GetInstance(nullptr), radius);
    return collider;
}

void SphereCollider::Initialize(PhysicsManager* manager, float radius)
{
    // The isfinite test is needed for NaN, which compares false with everything and would pass the
    // second test.
    if (!std::isfinite(radius) || radius <= 0.0f) {
        ZV_THROW(ArgumentException("sphere radius %g", static_cast<double>(radius)));
    }
    Collider::Initialize(manager, new btSphereShape(radius));
}

}  // namespace zv::Physics
