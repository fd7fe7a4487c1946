/*
 * Owns a Bullet shape from Initialize until destruction.
 */
#include "Physics/Collider.h"

#include <btBulletDynamicsCommon.h>

namespace zv::Physics {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, Collider, tr::ReflectionObject);

Collider::~Collider()
{
    // Bullet bodies merely point at their shape, so none may still use it here.
    delete mShape;
    mShape = nullptr;
}

void Collider::Initialize(PhysicsManager* manager, btCollisionShape* shape)
{
    mManager = manager;
    mShape = shape;
}

}  // namespace zv::Physics
