/*
 * Describes a reflected class at run time: its base type, its own properties and events, and
 * optional binding data. Properties and events enlist themselves from their constructors, and
 * event dispatch searches the lists from this type up through its bases. The binding data lives
 * behind callbacks rather than in the record.
 */
#include "Reflection/TypeInfo.h"

#include "Base/Assert.h"
#include "Reflection/Property.h"
#include "Reflection/ReflectionEventArgs.h"
#include "Reflection/ReflectionEventInfo.h"
#include "Reflection/ReflectionObject.h"

namespace zv::tr {

TypeInfo::TypeInfo(const char* name, TypeInfo* baseType, LocalInstanceCallback localInstance,
                   BindingTypeInfoSetter bindingTypeInfoSetter, BindingTypeInfoGetter bindingTypeInfoGetter)
    : mName(name),
      mBaseType(baseType),
      mLocalInstance(localInstance),
      mBindingTypeInfoSetter(bindingTypeInfoSetter),
      mBindingTypeInfoGetter(bindingTypeInfoGetter)
{
}

void TypeInfo::RegisterProperty(Property* prop)
{
    ZV_ASSERT(!prop->mRegistered);
    ZV_ASSERT(mPropertyList.GetCount() < MaxPropertyCount);
    // The index is the count before the add, so a type's first property gets 0 and its third gets
    // 2. Properties of base types are not included in it.
    prop->mIndex = mPropertyList.GetCount();
    mPropertyList.Add(prop);
    prop->mRegistered = true;
}

void TypeInfo::RegisterReflectionEvent(ReflectionEventInfo* ev)
{
    ZV_ASSERT(!ev->mRegistered);
    mEventList.Add(ev);
    ev->mRegistered = true;
}

bool TypeInfo::InvokeReflectionEvent(ReflectionObject* target, const ReflectionEventInfo* ev,
                                     ReflectionEventArgs* args) const
{
    for (const TypeInfo* type = this; type != nullptr; type = type->mBaseType) {
        for (const ReflectionEventInfo* declared : type->mEventList.GetVector()) {
            // Events match by address, so two events of the same name stay distinct.
            if (declared == ev) {
                declared->Raise(target, args);
                return args->IsHandled();
            }
        }
    }
    // An event declared nowhere in the chain is not raised, and the caller sees the same result as
    // for an unhandled one.
    return false;
}

void TypeInfo::SetBindingTypeInfo(void* data)
{
    if (mBindingTypeInfoSetter != nullptr) {
        mBindingTypeInfoSetter(data);
    }
}

TypeInfo* TypeInfo::GetTypeInfo(const ReflectionObject* object)
{
    return object->GetThisTypeInfo();
}

void* TypeInfo::GetBindingTypeInfo(const ReflectionObject* object)
{
    const TypeInfo* type = GetTypeInfo(object);
    // Asks the object's own type only; without a getter the answer is null, and base types are not
    // tried.
    return type->mBindingTypeInfoGetter != nullptr ? type->mBindingTypeInfoGetter() : nullptr;
}

}  // namespace zv::tr
