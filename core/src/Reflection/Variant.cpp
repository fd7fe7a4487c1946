/*
 * Holds one value of several kinds in a shared payload, with mType telling which payload member is
 * in use. Setters drop the old value through Release before they store the new tag and payload.
 * String and object payloads own one reference, taken when set or copied and given up by Release.
 * Getters assert the tag and do not convert between kinds, though a Null variant also reads as a
 * null object.
 */
#include "Reflection/Variant.h"

#include "Base/Assert.h"
#include "Base/Exception.h"
#include "Reflection/ReflectionObject.h"

#include <cstring>

namespace zv::tr {

const Variant Variant::Null;

// Gives up the held reference, if the kind has one, and leaves a Null variant with a zeroed
// payload. Calling it again changes nothing, since Null takes the default branch.
void Variant::Release()
{
    switch (mType) {
    case VariantType::String:
        if (mPayload.stringCore != nullptr) {
            mPayload.stringCore->Release();
        }
        break;
    case VariantType::Object:
    case VariantType::ArrayObject:
        if (mPayload.object != nullptr) {
            mPayload.object->Release();
        }
        break;
    default:
        break;
    }
    std::memset(mPayload.structBytes, 0, sizeof(mPayload.structBytes));
    mType = VariantType::Null;
    mStructSize = 0;
}

void Variant::SetBool(bool value)
{
    Release();
    mType = VariantType::Bool;
    mPayload.boolValue = value;
}

void Variant::SetInt32(int32_t value)
{
    Release();
    mType = VariantType::Int32;
    mPayload.int32Value = value;
}

void Variant::SetUInt32(uint32_t value)
{
    Release();
    mType = VariantType::UInt32;
    mPayload.uint32Value = value;
}

void Variant::SetFloat(float value)
{
    Release();
    mType = VariantType::Float;
    mPayload.floatValue = value;
}

void Variant::SetDouble(double value)
{
    Release();
    mType = VariantType::Double;
    mPayload.doubleValue = value;
}

void Variant::SetString(const char* text)
{
    // The temporary String ends with this statement; the reference added by the overload keeps its
    // core alive.
    SetString(String(text));
}

void Variant::SetString(const String& text)
{
    // Take the reference first: `text` may be the string this variant holds.
    StringCore* core = text.GetCore();
    core->AddRef();
    Release();
    mType = VariantType::String;
    mPayload.stringCore = core;
}

void Variant::SetEnumValue(const Enum& value)
{
    SetEnumValue(value.GetValue());
}

// Shares int32Value with Int32 but has its own tag, so GetInt32 on an enum fails its assertion.
void Variant::SetEnumValue(int32_t value)
{
    Release();
    mType = VariantType::Enum;
    mPayload.int32Value = value;
}

void Variant::SetStruct(const void* data, int size, const std::type_info* type)
{
    // Checked in every build: the payload is a fixed array.
    if (size < 0 || size > MaxStructSize || (data == nullptr && size > 0)) {
        ZV_THROW(ArgumentException("Struct of %d bytes", size));
    }
    // Comes after the size check, so a rejected struct leaves the old value in place.
    Release();
    mType = VariantType::Struct;
    // Copies raw bytes and runs no constructor or destructor, so only trivially copyable data fits
    // here.
    std::memcpy(mPayload.structBytes, data, static_cast<size_t>(size));
    mStructSize = size;
    mStructType = type;
}

void Variant::SetObject(ReflectionObject* object)
{
    SetObjectInternal(VariantType::Object, object);
}

void Variant::SetArrayObject(ReflectionArrayObject* object)
{
    SetObjectInternal(VariantType::ArrayObject, object);
}

void Variant::SetObjectInternal(VariantType type, ReflectionObject* object)
{
    // The new reference comes before Release in case this variant holds the last one to the same
    // object: the count then goes 1, 2, 1 instead of reaching 0.
    if (object != nullptr) {
        object->AddRef();
    }
    Release();
    // A null object still gets the object tag, so GetNull asserts on it even though GetObject
    // returns null.
    mType = type;
    mPayload.object = object;
}

std::nullptr_t Variant::GetNull() const
{
    ZV_ASSERT(mType == VariantType::Null);
    return nullptr;
}

bool Variant::GetBool() const
{
    ZV_ASSERT(mType == VariantType::Bool);
    return mPayload.boolValue;
}

int32_t Variant::GetInt32() const
{
    ZV_ASSERT(mType == VariantType::Int32);
    return mPayload.int32Value;
}

uint32_t Variant::GetUInt32() const
{
    ZV_ASSERT(mType == VariantType::UInt32);
    return mPayload.uint32Value;
}

float Variant::GetFloat() const
{
    ZV_ASSERT(mType == VariantType::Float);
    return mPayload.floatValue;
}

double Variant::GetDouble() const
{
    ZV_ASSERT(mType == VariantType::Double);
    return mPayload.doubleValue;
}

String Variant::GetString() const
{
    ZV_ASSERT(mType == VariantType::String);
    String text;
    text.Attach(mPayload.stringCore);
    return text;
}

int32_t Variant::GetEnumValue() const
{
    ZV_ASSERT(mType == VariantType::Enum);
    return mPayload.int32Value;
}

// Points into this variant's own payload, so the bytes last only until the variant is changed or
// destroyed.
const void* Variant::GetStruct() const
{
    ZV_ASSERT(mType == VariantType::Struct);
    return mPayload.structBytes;
}

// Accepts both object tags as well as Null. No reference is added, so a caller that keeps the
// pointer must take its own.
ReflectionObject* Variant::GetObject() const
{
    if (mType == VariantType::Null) {
        return nullptr;
    }
    ZV_ASSERT(mType == VariantType::Object || mType == VariantType::ArrayObject);
    return mPayload.object;
}

ReflectionArrayObject* Variant::GetArrayObject() const
{
    if (mType == VariantType::Null) {
        return nullptr;
    }
    ZV_ASSERT(mType == VariantType::ArrayObject);
    // The tag justifies the downcast: it originates in SetArrayObject, which accepts nothing but a
    // ReflectionArrayObject.
    return static_cast<ReflectionArrayObject*>(mPayload.object);
}

void Variant::Copy(const Variant& other)
{
    Release();
    mType = other.mType;
    switch (mType) {
    case VariantType::Null:
        break;
    case VariantType::Bool:
        mPayload.boolValue = other.mPayload.boolValue;
        break;
    case VariantType::Int32:
    case VariantType::UInt32:
    case VariantType::Float:
    case VariantType::Enum:
        // These kinds each fill the same 32 bits of the payload, so copying them as an integer
        // keeps the pattern: a float 1.0 travels as 0x3F800000.
        mPayload.int32Value = other.mPayload.int32Value;
        break;
    case VariantType::Double:
        mPayload.doubleValue = other.mPayload.doubleValue;
        break;
    case VariantType::String:
        mPayload.stringCore = other.mPayload.stringCore;
        // Both variants now own a reference to the same core. Like SetString, this expects a core
        // to be present.
        mPayload.stringCore->AddRef();
        break;
    case VariantType::Struct:
        mStructSize = other.mStructSize;
        mStructType = other.mStructType;
        // Only the used bytes are copied; Release has already zeroed the rest.
        std::memcpy(mPayload.structBytes, other.mPayload.structBytes, static_cast<size_t>(mStructSize));
        break;
    case VariantType::Object:
    case VariantType::ArrayObject:
        mPayload.object = other.mPayload.object;
        // Null is a valid payload under the object tags and has no count to raise.
        if (mPayload.object != nullptr) {
            mPayload.object->AddRef();
        }
        break;
    }
}

}  // namespace zv::tr
