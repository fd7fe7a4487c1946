#pragma once

#include "Reflection/ReflectionObject.h"
#include "Reflection/TypeInfo.h"

class btCollisionShape;

namespace zv::Physics {

class PhysicsManager;

// Owns one Bullet collision shape. Rigid bodies hold a reference to the
// collider they are built from, so the shape outlives their use of it.
class Collider : public tr::ReflectionObject
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    PhysicsManager* GetPhysicsManager() const { return mManager; }
    btCollisionShape* GetShape() const { return mShape; }

protected:
    Collider() = default;
    ~Collider() override;

    // The collider owns the shape from here on.
    void Initialize(PhysicsManager* manager, btCollisionShape* shape);

private:
    PhysicsManager* mManager = nullptr;  // not counted
    btCollisionShape* mShape = nullptr;
};

}  // namespace zv::Physics
