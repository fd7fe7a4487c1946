#include "ZarvecC/ZVCapsuleCollider.h"

#include "ExportGuard.h"

#include "Physics/CapsuleCollider.h"

using namespace zv::capi;

extern "C" {

// The physics layer is not reached through the interface: the creation
// functions keep their entry points and do nothing.
ZV_API ZVResult ZV_CALL ZVCapsuleCollider_Create(float, float, ZVHandle*)
{
    return Guarded([] { return ZV_OK; });
}

ZV_API void ZV_CALL ZVCapsuleCollider_SetBindingTypeInfo(void* data)
{
    GuardedValue(0, [&] {
        zv::Physics::CapsuleCollider::GetClassTypeInfo()->SetBindingTypeInfo(data);
        return 0;
    });
}

}  // extern "C"
