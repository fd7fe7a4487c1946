#include "ZarvecC/ZVPlaneCollider.h"

#include "ExportGuard.h"

#include "Physics/PlaneCollider.h"

using namespace zv::capi;

extern "C" {

// The physics layer is not reached through the interface: the creation
// functions keep their entry points and do nothing.
ZV_API ZVResult ZV_CALL ZVPlaneCollider_Create(float, float, float, ZVHandle*)
{
    return Guarded([] { return ZV_OK; });
}

ZV_API ZVResult ZV_CALL ZVPlaneCollider_CreateVec3(const ZVVector3*, ZVHandle*)
{
    return Guarded([] { return ZV_OK; });
}

ZV_API void ZV_CALL ZVPlaneCollider_SetBindingTypeInfo(void* data)
{
    GuardedValue(0, [&] {
        zv::Physics::PlaneCollider::GetClassTypeInfo()->SetBindingTypeInfo(data);
        return 0;
    });
}

}  // extern "C"
