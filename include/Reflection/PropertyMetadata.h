#pragma once

#include "Reflection/PropertyOptions.h"
#include "Reflection/Variant.h"

namespace zv::tr {

// The static description every typed property points to. Nothing reads it
// yet; it keeps the declared default value with the property.
class PropertyMetadata
{
public:
    PropertyMetadata() = default;
    explicit PropertyMetadata(const Variant& defaultValue) : mDefaultValue(defaultValue) {}

    const Variant& GetDefaultValue() const { return mDefaultValue; }
    PropertyOptions GetOptions() const { return mOptions; }

private:
    Variant mDefaultValue;
    PropertyOptions mOptions;
    // Two slots of the record that nothing fills.
    [[maybe_unused]] void* mReserved1 = nullptr;
    [[maybe_unused]] void* mReserved2 = nullptr;
};

}  // namespace zv::tr
