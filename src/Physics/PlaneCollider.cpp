/*
 * Builds a collider over Bullet's static plane. Create makes the object and passes it the manager
 * that PhysicsManager::GetInstance returns; Initialize checks the direction and hands a new shape
 * to the base class.
 */
#include "Physics/PlaneCollider.h"

#include "BulletConvert.h"
#include "Physics/PhysicsManager.h"

#include <cmath>

namespace zv::Physics {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, PlaneCollider, Collider);

RefPtr<PlaneCollider> PlaneCollider::Create(const Vector3& direction)
{
    RefPtr<PlaneCollider> collider = NewObject<PlaneCollider>();
    collider->Initialize(PhysicsManager::GetInstance(nullptr), direction);
    return collider;
}

void PlaneCollider::Initialize(PhysicsManager* manager, const Vector3& direction)
{
    // One test on the length covers two cases: a zero vector has no direction to normalise, and a
    // NaN or infinite component makes the length non-finite.
    const float length = direction.GetLength();
    if (!std::isfinite(length) || length == 0.0f) {
        ZV_THROW(ArgumentException("plane direction (%g, %g, %g)", static_cast<double>(direction.X),
                                   static_cast<double>(direction.Y), static_cast<double>(direction.Z)));
    }
    btVector3 normal = detail::ToBullet(direction);
    normal.normalize();
    // The constant 0 puts the plane through the collider's origin; a direction of (0, 2, 0)
    // arrives here as (0, 1, 0).
    Collider::Initialize(manager, new btStaticPlaneShape(normal, 0.0f));
}

}  // namespace zv::Physics
