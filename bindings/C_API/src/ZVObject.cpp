#include "ZarvecC/ZVObject.h"

#include "ExportGuard.h"
#include "ZVManager.h"

#include "Reflection/TypeInfo.h"

using namespace zv::capi;

extern "C" {

ZV_API ZVResult ZV_CALL ZVObject_Release(ZVHandle handle)
{
    if (handle == 0) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        ZVManager::GetInstance().ReleaseObject(handle);
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVObject_AddRef(ZVHandle handle)
{
    if (handle == 0) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        ZVManager::GetInstance().AddRefObject(handle);
        return ZV_OK;
    });
}

ZV_API ZVResult ZV_CALL ZVObject_GetRefCount(ZVHandle handle, int* outCount)
{
    if (handle == 0 || outCount == nullptr) {
        return ZV_ERR_ARGUMENT;
    }
    return Guarded([&] {
        // A released handle's slot is gone: it counts no reference.
        const ObjectEntry* entry = ZVManager::GetInstance().GetObjectEntry(handle);
        *outCount = entry != nullptr ? entry->RefCount : 0;
        return ZV_OK;
    });
}

// The functions below have no result code: a handle outside the table gives
// the neutral value, and the failure is kept as the last error. An empty
// slot (never issued, or released) has no entry to hand out, and keeps no
// user data.

ZV_API void* ZV_CALL ZVObject_GetBindingTypeData(ZVHandle handle)
{
    return GuardedValue<void*>(nullptr, [&]() -> void* {
        zv::tr::ReflectionObject* object = ZVManager::GetInstance().FindObject(handle);
        return object != nullptr ? zv::tr::TypeInfo::GetBindingTypeInfo(object) : nullptr;
    });
}

ZV_API void* ZV_CALL ZVObject_GetInternalObject(ZVHandle handle)
{
    return GuardedValue<void*>(nullptr, [&]() -> void* {
        return ZVManager::GetInstance().GetObjectEntry(handle);
    });
}

ZV_API void ZV_CALL ZVObject_SetUserData(ZVHandle handle, intptr_t userData)
{
    GuardedValue(0, [&] {
        if (ObjectEntry* entry = ZVManager::GetInstance().GetObjectEntry(handle)) {
            entry->UserData = userData;
        }
        return 0;
    });
}

ZV_API intptr_t ZV_CALL ZVObject_GetUserData(ZVHandle handle)
{
    return GuardedValue<intptr_t>(0, [&]() -> intptr_t {
        const ObjectEntry* entry = ZVManager::GetInstance().GetObjectEntry(handle);
        return entry != nullptr ? entry->UserData : 0;
    });
}

}  // extern "C"
