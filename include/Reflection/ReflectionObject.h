#pragma once

#include "Base/RefObject.h"
#include "Reflection/WeakRefInfo.h"
#include "Threading/Mutex.h"

#include <cstdint>

namespace zv::tr {

class TypeInfo;
class Property;
class Variant;
class ReflectionEventBase;
class ReflectionEventArgs;
class PropertyChangedEventArgs;

// Base of objects that take part in reflection and cross the C boundary.
// The binding handle slot belongs to the exported layer: the object only
// carries it. The weak-reference record is made on first request.
class ReflectionObject : public RefObject
{
public:
    ReflectionObject() = default;
    ~ReflectionObject() override;

    // The record named "ReflectionObject", the root of every record chain.
    static TypeInfo* GetClassTypeInfo();
    // The record of the object's most derived registered class.
    virtual TypeInfo* GetThisTypeInfo() const;
    // Called by the property system after one of this object's properties
    // changed.
    virtual void OnPropertyChanged(PropertyChangedEventArgs* args);

    void RaiseReflectionEvent(ReflectionEventBase* ev, ReflectionEventArgs* args);
    void SetPropertyValue(const Property* prop, const Variant& value, int32_t source);

    int* GetBindingHandle() const { return mBindingHandle; }
    void SetBindingHandle(int* handle) { mBindingHandle = handle; }

    // The same record for every call on one object.
    WeakRefInfo* RequestWeakRefInfo();

private:
    int* mBindingHandle = nullptr;
    WeakRefInfo* mWeakRefInfo = nullptr;  // guarded by mWeakRefMutex
    // Lock order: mWeakRefMutex, then the record's owner lock.
    Mutex mWeakRefMutex;
};

// Same slots as its base; the type that reflected arrays derive from.
class ReflectionArrayObject : public ReflectionObject
{
};

}  // namespace zv::tr
