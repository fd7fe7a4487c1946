#include "ZarvecC/ZVRigidBody.h"

#include "ExportGuard.h"

#include "Physics/RigidBody.h"

using namespace zv::capi;

extern "C" {

// The physics layer is not reached through the interface: the creation
// functions keep their entry points and do nothing.
ZV_API ZVResult ZV_CALL ZVRigidBody_Create(ZVHandle, ZVHandle*)
{
    return Guarded([] { return ZV_OK; });
}

ZV_API void ZV_CALL ZVRigidBody_SetBindingTypeInfo(void* data)
{
    GuardedValue(0, [&] {
        zv::Physics::RigidBody::GetClassTypeInfo()->SetBindingTypeInfo(data);
        return 0;
    });
}

}  // extern "C"
