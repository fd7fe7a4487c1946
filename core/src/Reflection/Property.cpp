/*
 * Ties properties to their owner type and routes reads, writes and change notifications. A write
 * goes to the target object first, whose SetPropertyValue calls back into the property's SetValue,
 * while a read asks the property directly. Notifications draw their args from one pool shared by
 * the process.
 */
#include "Reflection/Property.h"

#include "Reflection/EventArgsPool.h"
#include "Reflection/PropertyChangedEventArgs.h"
#include "Reflection/ReflectionObject.h"
#include "Reflection/TypeInfo.h"

namespace zv::tr {

namespace {

// Builds the pool at load time rather than inside the first notification.
[[maybe_unused]] EventArgsPool& sPropertyChangedArgsPool = Property::GetPropertyChangedArgsPool();

}  // namespace

EventArgsPool& Property::GetPropertyChangedArgsPool()
{
    static EventArgsPool pool;
    return pool;
}

Property::Property(TypeInfo* ownerClassType, PropertyMetadata* metadata)
    : mOwnerClassType(ownerClassType), mMetadata(metadata)
{
    // Assigns the index and may run only once per property. The type stores this raw pointer, so
    // the property has to live as long as the type's list is used.
    ownerClassType->RegisterProperty(this);
}

void Property::SetValue(ReflectionObject*, Variant, int32_t) const
{
    // The base has no value to write; a property kind that can be set supplies its own SetValue.
    ZV_THROW(InvalidOperationException());
}

Variant Property::GetValue(ReflectionObject*) const
{
    ZV_THROW(InvalidOperationException());
}

void Property::AddItem(ReflectionObject*, const Variant&) const
{
    ZV_THROW(InvalidOperationException());
}

void Property::SetPropertyValue(ReflectionObject* target, const Property* prop, const Variant& value,
                                int32_t source)
{
    target->SetPropertyValue(prop, value, source);
}

Variant Property::GetPropertyValue(ReflectionObject* target, const Property* prop)
{
    return prop->GetValue(target);
}

void Property::NotifyPropertyChange(ReflectionObject* target, const Property* prop, const Variant& newValue,
                                    const Variant& oldValue, int32_t source)
{
    // Holds the args until the callback has returned.
    RefPtr<PropertyChangedEventArgs> args(
        GetPropertyChangedArgsPool().Create<PropertyChangedEventArgs>(prop, newValue, oldValue, source), false);
    target->OnPropertyChanged(args.Get());
}

}  // namespace zv::tr
