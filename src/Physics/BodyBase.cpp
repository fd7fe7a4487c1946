/*
 * Stores the manager that a physics body is initialised with; the event handler here ignores its
 * argument and does nothing.
 */
#include "Physics/BodyBase.h"

#include "Physics/PhysicsManager.h"

namespace zv::Physics {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(tr::TypeInfo, BodyBase, tr::ReflectionObject);

BodyBase::BodyBase() = default;

BodyBase::~BodyBase() = default;

void BodyBase::OnBodyEvent(void*)
{
}

void BodyBase::Initialize(PhysicsManager* manager)
{
    mManager = manager;
}

}  // namespace zv::Physics
