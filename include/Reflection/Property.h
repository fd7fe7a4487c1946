#pragma once

#include "Base/Exception.h"
#include "Reflection/Variant.h"

#include <cstdint>

namespace zv::tr {

class TypeInfo;
class PropertyMetadata;
class ReflectionObject;
class EventArgsPool;
template<typename T>
class TypedProperty;

// A static description of one value of a reflected class: it reads and
// writes the value of any object of the class through a Variant and reports
// every change to the object with pooled event arguments.
class Property
{
public:
    // The slot inside a target object that records where the property's
    // current value came from.
    using ValueSourceLocator = int32_t* (*)(ReflectionObject* target);

    Property(TypeInfo* ownerClassType, PropertyMetadata* metadata);
    Property(const Property&) = delete;
    Property& operator=(const Property&) = delete;
    virtual ~Property() = default;

    virtual void SetValue(ReflectionObject* target, Variant value, int32_t source) const;
    virtual Variant GetValue(ReflectionObject* target) const;
    virtual void AddItem(ReflectionObject* target, const Variant& value) const;
    virtual bool HasGetter() const { return false; }
    virtual bool HasSetter() const { return false; }
    virtual bool IsList() const { return false; }

    TypeInfo* GetOwnerClassType() const { return mOwnerClassType; }
    PropertyMetadata* GetMetadata() const { return mMetadata; }
    int GetIndex() const { return mIndex; }
    bool IsRegistered() const { return mRegistered; }

    static void SetPropertyValue(ReflectionObject* target, const Property* prop, const Variant& value,
                                 int32_t source);
    static Variant GetPropertyValue(ReflectionObject* target, const Property* prop);
    // Tells `target` through OnPropertyChanged with arguments from the pool;
    // both values stay valid while the object's handler runs.
    static void NotifyPropertyChange(ReflectionObject* target, const Property* prop, const Variant& newValue,
                                     const Variant& oldValue, int32_t source);

    // The pool of the arguments that NotifyPropertyChange sends.
    static EventArgsPool& GetPropertyChangedArgsPool();

    // Typed access without a Variant. `prop` must be a TypedProperty<T>.
    template<typename T>
    static void SetPropertyValueDirect(ReflectionObject* target, const Property* prop, const T& value,
                                       int32_t source)
    {
        CheckTyped<T>(prop)->SetValueDirect(target, value, source);
    }
    template<typename T>
    static T GetPropertyValueDirect(ReflectionObject* target, const Property* prop)
    {
        return CheckTyped<T>(prop)->GetValueDirect(target);
    }

protected:
    ValueSourceLocator mValueSourceLocator = nullptr;

private:
    friend class TypeInfo;

    template<typename T>
    static const TypedProperty<T>* CheckTyped(const Property* prop)
    {
        if (prop == nullptr) {
            ZV_THROW(ArgumentException("The property is null."));
        }
        const auto* typed = dynamic_cast<const TypedProperty<T>*>(prop);
        if (typed == nullptr) {
            ZV_THROW(ArgumentException("The property does not hold values of the requested type."));
        }
        return typed;
    }

    TypeInfo* mOwnerClassType;
    PropertyMetadata* mMetadata;
    int32_t mIndex = 0;
    bool mRegistered = false;
};

}  // namespace zv::tr
