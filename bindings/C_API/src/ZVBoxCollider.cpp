#include "ZarvecC/ZVBoxCollider.h"

#include "ExportGuard.h"

#include "Physics/BoxCollider.h"

using namespace zv::capi;

extern "C" {

// The physics layer is not reached through the interface: the creation
// functions keep their entry points and do nothing.
ZV_API ZVResult ZV_CALL ZVBoxCollider_Create(const ZVVector3*, ZVHandle*)
{
    return Guarded([] { return ZV_OK; });
}

ZV_API ZVResult ZV_CALL ZVBoxCollider_CreateXYZ(float, float, float, ZVHandle*)
{
    return Guarded([] { return ZV_OK; });
}

ZV_API void ZV_CALL ZVBoxCollider_SetBindingTypeInfo(void* data)
{
    GuardedValue(0, [&] {
        zv::Physics::BoxCollider::GetClassTypeInfo()->SetBindingTypeInfo(data);
        return 0;
    });
}

}  // extern "C"
