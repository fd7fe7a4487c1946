#pragma once

#include "ZVManager.h"

#include "Base/Exception.h"
#include "Base/RefPtr.h"
#include "Reflection/ReflectionObject.h"
#include "ZarvecC/ZVBase.h"

namespace zv::capi {

// The object of a handle as T. A handle of another kind, or one whose object
// was released, is an argument error; one outside the table is out of range.
template <typename T>
T& ObjectOf(ZVHandle handle, const char* kind)
{
    tr::ReflectionObject* object = ZVManager::GetInstance().GetObject(handle);
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr) {
        ZV_THROW(ArgumentException("The handle names no %s.", kind));
    }
    return *typed;
}

// Registers a new object: one engine reference per handle, held by the
// table.
template <typename T>
ZVResult RegisterObject(const RefPtr<T>& object, ZVHandle* outHandle)
{
    const ZVHandle handle = ZVManager::GetInstance().AddObjectEntry(object.Get());
    object->AddRef();
    *outHandle = handle;
    return ZV_OK;
}

// The handle of an object a getter returns: the one it was handed out
// under, or 0 for null. An object without a handle is registered, and the
// table then holds a reference, as its release will drop one.
inline ZVHandle HandOutObject(tr::ReflectionObject* object)
{
    if (object == nullptr) {
        return 0;
    }
    if (object->GetBindingHandle() != nullptr) {
        return *object->GetBindingHandle();
    }
    const ZVHandle handle = ZVManager::GetInstance().AddObjectEntry(object);
    object->AddRef();
    return handle;
}

}  // namespace zv::capi
