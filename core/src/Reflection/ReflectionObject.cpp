/*
 * Provides the root type record, the forwarding of property writes and events, and the object's
 * side of weak references. The first weak-reference request creates a WeakRefInfo, which the
 * object holds until its destructor clears the owner and releases it. One mutex guards the pointer
 * to that info, another the owner inside it.
 */
#include "Reflection/ReflectionObject.h"

#include "Reflection/Property.h"
#include "Reflection/ReflectionEventBase.h"
#include "Reflection/TypeInfo.h"
#include "Reflection/Variant.h"
#include "Threading/MutexScopedLock.h"

namespace zv::tr {

TypeInfo* ReflectionObject::GetClassTypeInfo()
{
    // The null base ends the walk up the type chain in InvokeReflectionEvent.
    static TypeInfo record("ReflectionObject", nullptr, nullptr, nullptr, nullptr);
    return &record;
}

TypeInfo* ReflectionObject::GetThisTypeInfo() const
{
    return GetClassTypeInfo();
}

void ReflectionObject::OnPropertyChanged(PropertyChangedEventArgs*)
{
}

void ReflectionObject::RaiseReflectionEvent(ReflectionEventBase* ev, ReflectionEventArgs* args)
{
    ev->Raise(args);
}

void ReflectionObject::SetPropertyValue(const Property* prop, const Variant& value, int32_t source)
{
    prop->SetValue(this, value, source);
}

ReflectionObject::~ReflectionObject()
{
    MutexScopedLock lock(mWeakRefMutex);
    if (mWeakRefInfo != nullptr) {
        {
            // Waits for an AcquireOwner call in progress; later calls find a null owner.
            MutexScopedLock ownerLock(mWeakRefInfo->mOwnerMutex);
            mWeakRefInfo->mOwner = nullptr;
        }
        // Stays outside the owner lock's scope, because this may destroy the info together with
        // its mutex.
        mWeakRefInfo->Release();
        mWeakRefInfo = nullptr;
    }
}

WeakRefInfo* ReflectionObject::RequestWeakRefInfo()
{
    MutexScopedLock lock(mWeakRefMutex);
    if (mWeakRefInfo == nullptr) {
        mWeakRefInfo = new WeakRefInfo(this);
    }
    return mWeakRefInfo;
}

}  // namespace zv::tr
