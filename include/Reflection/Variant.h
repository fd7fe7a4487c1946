#pragma once

#include "Base/Enum.h"
#include "Reflection/VariantType.h"
#include "Text/GenericString.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>

// windows.h maps GetObject to GetObjectW by macro; the variant keeps its name.
#undef GetObject

namespace zv::tr {

class ReflectionObject;
class ReflectionArrayObject;

// A tagged value through which reflected properties pass values of any
// type. Strings and objects are held by one reference; small value types
// travel as raw bytes. Not synchronised.
class Variant
{
public:
    static constexpr int MaxStructSize = 32;

    // The variant that properties report as the old value when they cannot
    // read one. Lives from library load to unload.
    static const Variant Null;

    Variant() = default;
    Variant(const Variant& other) { Copy(other); }
    ~Variant() { Release(); }
    Variant& operator=(const Variant& other)
    {
        if (this != &other) {
            Copy(other);
        }
        return *this;
    }

    // Drops the payload; the variant becomes Null.
    void Release();

    void SetNull() { Release(); }
    void SetBool(bool value);
    void SetInt32(int32_t value);
    void SetUInt32(uint32_t value);
    void SetFloat(float value);
    void SetDouble(double value);
    void SetString(const char* text);
    void SetString(const String& text);
    void SetEnumValue(const Enum& value);
    void SetEnumValue(int32_t value);
    void SetStruct(const void* data, int size, const std::type_info* type);
    // The reference to the new object is added before the old payload is
    // dropped, so setting the held object again keeps it alive.
    void SetObject(ReflectionObject* object);
    void SetArrayObject(ReflectionArrayObject* object);

    VariantType GetType() const { return mType; }

    std::nullptr_t GetNull() const;
    bool GetBool() const;
    int32_t GetInt32() const;
    uint32_t GetUInt32() const;
    float GetFloat() const;
    double GetDouble() const;
    String GetString() const;
    int32_t GetEnumValue() const;
    const void* GetStruct() const;
    int GetStructSize() const { return mStructSize; }
    const std::type_info* GetStructType() const { return mStructType; }
    // Borrowed: no reference is added.
    ReflectionObject* GetObject() const;
    ReflectionArrayObject* GetArrayObject() const;

private:
    using StringCore = detail::GenericStringCore<char>;

    void Copy(const Variant& other);
    void SetObjectInternal(VariantType type, ReflectionObject* object);

    VariantType mType = VariantType::Null;
    // The byte area comes first so that zero-initialising the union clears
    // all of it, pointers included.
    union Payload
    {
        alignas(8) unsigned char structBytes[MaxStructSize];
        bool boolValue;
        int32_t int32Value;
        uint32_t uint32Value;
        float floatValue;
        double doubleValue;
        StringCore* stringCore;
        ReflectionObject* object;
    } mPayload = {};
    int mStructSize = 0;
    const std::type_info* mStructType = nullptr;
};

}  // namespace zv::tr
