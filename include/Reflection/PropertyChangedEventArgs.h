#pragma once

#include "Reflection/ReflectionEventArgs.h"
#include "Reflection/Variant.h"

#include <cstdint>

namespace zv::tr {

class Property;

// Tells an object which property changed, to which value, from which value
// and by which source. The two values are borrowed from the notifying call
// and valid only while OnPropertyChanged runs; handlers that keep a value
// copy it.
class PropertyChangedEventArgs : public ReflectionEventArgs
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    PropertyChangedEventArgs(const Property* changedProperty, const Variant& newValue, const Variant& oldValue,
                             int32_t source)
        : mChangedProperty(changedProperty), mNewValue(newValue), mOldValue(oldValue), mSource(source)
    {
    }

    const Property* GetChangedProperty() const { return mChangedProperty; }
    const Variant& GetNewValue() const { return mNewValue; }
    const Variant& GetOldValue() const { return mOldValue; }
    int32_t GetSource() const { return mSource; }

private:
    const Property* mChangedProperty;
    const Variant& mNewValue;
    const Variant& mOldValue;
    int32_t mSource;
};

}  // namespace zv::tr
