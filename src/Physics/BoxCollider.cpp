/*
 * Makes a box collision shape from full edge lengths and hands it to the base collider, which owns
 * it.
 */
#include "Physics/BoxCollider.h"

#include "BulletConvert.h"
#include "Physics/PhysicsManager.h"

#include <cmath>

namespace zv::Physics {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, BoxCollider, Collider);

RefPtr<BoxCollider> BoxCollider::Create(const Vector3& size)
{
    RefPtr<BoxCollider> collider = NewObject<BoxCollider>();
    // Passing null picks the current physics manager.
    collider->Initialize(PhysicsManager::GetInstance(nullptr), size);
    return collider;
}

RefPtr<BoxCollider> BoxCollider::Create(float x, float y, float z)
{
    return Create(Vector3(x, y, z));
}

void BoxCollider::Initialize(PhysicsManager* manager, const Vector3& size)
{
    for (float edge : {size.X, size.Y, size.Z}) {
        // A zero edge is accepted, so flat boxes are possible; negative, infinite and NaN edges
        // are refused.
        if (!std::isfinite(edge) || edge < 0.0f) {
            ZV_THROW(ArgumentException("box size (%g, %g, %g)", static_cast<double>(size.X),
                                       static_cast<double>(size.Y), static_cast<double>(size.Z)));
        }
    }
    // Bullet expects half extents: a size of (2, 4, 6) becomes (1, 2, 3).
    Collider::Initialize(manager, new btBoxShape(detail::ToBullet(size) * 0.5f));
}

}  // namespace zv::Physics
