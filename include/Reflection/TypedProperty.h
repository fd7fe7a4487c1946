/*
 * Connects typed property values with the untyped Variant used by generic callers. A write through
 * SetValue unpacks the variant with the converter chosen for T, then follows the same path as a
 * typed write: record the source, call the setter, notify the target. A read calls the getter and
 * packs the result. Both need the function pointers given to SetAccessors, which must run before
 * the first read or write.
 */
#pragma once

#include "Base/Enum.h"
#include "Base/Exception.h"
#include "Reflection/Property.h"
#include "Reflection/Variant.h"
#include "Text/GenericString.h"

#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace zv::tr {

namespace detail {

// The kinds must match exactly; nothing is converted. An Int32 variant (2) offered to a float
// property (4) throws, and so does a Null variant (0).
inline void CheckVariantType(const Variant& variant, VariantType type)
{
    if (variant.GetType() != type) {
        ZV_THROW(ArgumentException("The value has variant kind %d, the property takes kind %d.",
                                   static_cast<int>(variant.GetType()), static_cast<int>(type)));
    }
}

// How a property value type travels through a Variant: enumeration classes
// as Enum, the scalar types and strings as themselves, every other value
// type (reference holders included) as Struct bytes.
template<typename T, typename = void>
struct VariantConverter
{
    // Rejects a larger T at compile time, since the variant's byte area could not hold it.
    static_assert(sizeof(T) <= Variant::MaxStructSize, "struct values are at most 32 bytes");

    static Variant ToVariant(const T& value)
    {
        Variant variant;
        variant.SetStruct(&value, static_cast<int>(sizeof(T)), &typeid(T));
        return variant;
    }
    static T FromVariant(const Variant& variant)
    {
        CheckVariantType(variant, VariantType::Struct);
        // The kind alone does not tell the size, so it is compared before the bytes are read as a
        // T: a 12-byte value offered to a 16-byte property throws.
        if (variant.GetStructSize() != static_cast<int>(sizeof(T))) {
            ZV_THROW(ArgumentException("The struct value has %d bytes, the property takes %d.",
                                       variant.GetStructSize(), static_cast<int>(sizeof(T))));
        }
        // The copy adds the references a holder needs; the variant's bytes
        // hold none of their own.
        return T(*static_cast<const T*>(variant.GetStruct()));
    }
};

// Chosen for classes derived from Enum, which would otherwise match the general template and
// travel as Struct. T needs a default constructor, because the number is set afterwards.
template<typename T>
struct VariantConverter<T, std::enable_if_t<std::is_base_of<Enum, T>::value>>
{
    static Variant ToVariant(const T& value)
    {
        Variant variant;
        variant.SetEnumValue(value);
        return variant;
    }
    static T FromVariant(const Variant& variant)
    {
        CheckVariantType(variant, VariantType::Enum);
        T value;
        value.SetValue(variant.GetEnumValue());
        return value;
    }
};

// Full specialisations match the exact type only. An int16_t property, for example, still uses the
// general template and travels as a 2-byte Struct.
#define ZV_VARIANT_SCALAR_CONVERTER(Type, Kind, Setter, Getter)    \
    template<>                                                      \
    struct VariantConverter<Type>                                   \
    {                                                               \
        static Variant ToVariant(const Type& value)                 \
        {                                                           \
            Variant variant;                                        \
            variant.Setter(value);                                  \
            return variant;                                         \
        }                                                           \
        static Type FromVariant(const Variant& variant)             \
        {                                                           \
            CheckVariantType(variant, VariantType::Kind);          \
            return variant.Getter();                                \
        }                                                           \
    }

ZV_VARIANT_SCALAR_CONVERTER(bool, Bool, SetBool, GetBool);
ZV_VARIANT_SCALAR_CONVERTER(int32_t, Int32, SetInt32, GetInt32);
ZV_VARIANT_SCALAR_CONVERTER(uint32_t, UInt32, SetUInt32, GetUInt32);
ZV_VARIANT_SCALAR_CONVERTER(float, Float, SetFloat, GetFloat);
ZV_VARIANT_SCALAR_CONVERTER(double, Double, SetDouble, GetDouble);
ZV_VARIANT_SCALAR_CONVERTER(String, String, SetString, GetString);

#undef ZV_VARIANT_SCALAR_CONVERTER

}  // namespace detail

// A property whose values are of type T, read and written through functions
// that the declaring class supplies with SetAccessors.
template<typename T>
class TypedProperty : public Property
{
public:
    using Setter = void (*)(ReflectionObject* target, const T& value);
    using Getter = void (*)(ReflectionObject* target, T* value);

    TypedProperty(TypeInfo* ownerClassType, const char* name, PropertyMetadata* metadata)
        : Property(ownerClassType, metadata), mName(name)
    {
    }

    // Any argument may be null. Without a setter writes throw, without a getter reads throw, and
    // without a locator the source is only passed on in the notification.
    void SetAccessors(Setter setter, Getter getter, ValueSourceLocator valueSourceLocator)
    {
        mSetter = setter;
        mGetter = getter;
        mValueSourceLocator = valueSourceLocator;
    }

    // Records the source, stores the value and notifies the target, also
    // when the value did not change.
    void SetValueDirect(ReflectionObject* target, const T& value, int32_t source) const
    {
        // Checked first, so that a failed write leaves the recorded source untouched.
        if (mSetter == nullptr) {
            ZV_THROW(InvalidOperationException("The property '%s' has no setter.", mName.c_str()));
        }
        if (mValueSourceLocator != nullptr) {
            *mValueSourceLocator(target) = source;
        }
        if (mGetter != nullptr) {
            // Read before the setter runs, as the old value is gone afterwards. This local must
            // also outlive the notification: for a reference holder the old variant carries bare
            // bytes, and the local keeps the reference behind them.
            T oldValue{};
            mGetter(target, &oldValue);
            Variant oldVariant = Converter::ToVariant(oldValue);
            mSetter(target, value);
            // Built from the argument, not read back through the getter.
            Variant newVariant = Converter::ToVariant(value);
            NotifyPropertyChange(target, this, newVariant, oldVariant, source);
        } else {
            // With no getter the old value is unknown, so the shared Null variant is reported
            // instead.
            mSetter(target, value);
            Variant newVariant = Converter::ToVariant(value);
            NotifyPropertyChange(target, this, newVariant, Variant::Null, source);
        }
    }

    T GetValueDirect(ReflectionObject* target) const
    {
        if (mGetter == nullptr) {
            ZV_THROW(InvalidOperationException("The property '%s' has no getter.", mName.c_str()));
        }
        // Value-initialised, so a getter that writes nothing yields a zero or default value.
        T value{};
        mGetter(target, &value);
        return value;
    }

    void SetValue(ReflectionObject* target, Variant value, int32_t source) const override
    {
        // Conversion comes first: a variant of the wrong kind or size throws before the source or
        // value changes. An Int32 variant holding 5 reaches an int32_t property's setter as 5.
        SetValueDirect(target, Converter::FromVariant(value), source);
    }
    Variant GetValue(ReflectionObject* target) const override
    {
        return Converter::ToVariant(GetValueDirect(target));
    }
    bool HasGetter() const override { return mGetter != nullptr; }
    bool HasSetter() const override { return mSetter != nullptr; }
    bool IsList() const override { return false; }
    virtual const String& GetName() const { return mName; }

private:
    using Converter = detail::VariantConverter<T>;

    String mName;
    Setter mSetter = nullptr;
    Getter mGetter = nullptr;
};

}  // namespace zv::tr
