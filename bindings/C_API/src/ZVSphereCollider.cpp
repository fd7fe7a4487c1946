#include "ZarvecC/ZVSphereCollider.h"

#include "ExportGuard.h"

#include "Physics/SphereCollider.h"

using namespace zv::capi;

extern "C" {

// The physics layer is not reached through the interface: the creation
// functions keep their entry points and do nothing.
ZV_API ZVResult ZV_CALL ZVSphereCollider_Create(float, ZVHandle*)
{
    return Guarded([] { return ZV_OK; });
}

ZV_API void ZV_CALL ZVSphereCollider_SetBindingTypeInfo(void* data)
{
    GuardedValue(0, [&] {
        zv::Physics::SphereCollider::GetClassTypeInfo()->SetBindingTypeInfo(data);
        return 0;
    });
}

}  // extern "C"
