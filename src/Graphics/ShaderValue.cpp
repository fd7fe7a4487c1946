/*
 * Holds one shader value of a changing type. Scalars and the texture pointer sit directly in
 * mValue, while vectors, matrices, arrays and strings are copied into mBuffer, with mValue.bytes
 * pointing at it. mType tells which form is current, so the setters call ReleaseTexture before
 * they change it. A texture value owns one reference, taken when it is set or copied and given
 * back when it is replaced or destroyed.
 */
#include "Graphics/ShaderValue.h"

#include "Base/Exception.h"
#include "Graphics/Device/ITexture.h"
#include "Math/Matrix.h"
#include "Math/Vector4.h"

#include <cstring>

namespace zv {

namespace {

size_t ArrayBytes(int count, size_t elementBytes)
{
    // Cast to size_t, a negative count would become a huge byte count.
    if (count < 0) {
        ZV_THROW(ArgumentException("A negative element count: %d", count));
    }
    return static_cast<size_t>(count) * elementBytes;
}

}  // namespace

ShaderValue::ShaderValue() : mType(ShaderVariableType::Unknown)
{
    mValue.bytes = nullptr;
}

// Delegating first gives mType a defined value, so that the ReleaseTexture call in the assignment
// finds no texture to release.
ShaderValue::ShaderValue(const ShaderValue& other) : ShaderValue()
{
    *this = other;
}

ShaderValue& ShaderValue::operator=(const ShaderValue& other)
{
    // On self-assignment ReleaseTexture would clear the very pointer that is copied afterwards.
    if (this == &other) {
        return *this;
    }
    ReleaseTexture();
    mType = other.mType;
    mValue = other.mValue;
    mBuffer.Alloc(other.mBuffer.GetConstData(), other.mBuffer.GetSize());
    // The pointer just copied leads into the other value's buffer and has to be turned to this
    // one's own copy.
    if (IsBufferType(mType)) {
        mValue.bytes = mBuffer.GetConstData();
    } else if (mType == ShaderVariableType::DeviceTexture && mValue.texture != nullptr) {
        mValue.texture->AddRef();
    }
    return *this;
}

ShaderValue::~ShaderValue()
{
    ReleaseTexture();
}

void ShaderValue::ReleaseTexture()
{
    if (mType == ShaderVariableType::DeviceTexture && mValue.texture != nullptr) {
        Driver::ITexture* texture = mValue.texture;
        // Cleared before the release, so a second call finds null and does not release again.
        mValue.texture = nullptr;
        texture->Release();
    }
}

void ShaderValue::SetBool(bool value)
{
    ReleaseTexture();
    mType = ShaderVariableType::Bool;
    // The bool fills just part of the storage; this clears the rest of the pointer's width.
    mValue.bytes = nullptr;
    mValue.boolValue = value;
}

void ShaderValue::SetInt(int value)
{
    ReleaseTexture();
    mType = ShaderVariableType::Int;
    mValue.intValue = value;
}

void ShaderValue::SetFloat(float value)
{
    ReleaseTexture();
    mType = ShaderVariableType::Float;
    mValue.floatValue = value;
}

void ShaderValue::SetVector(const Vector4& value)
{
    SetBytes(ShaderVariableType::Vector, &value, sizeof(Vector4));
}

void ShaderValue::SetVectorArray(const Vector4* data, int count)
{
    SetBytes(ShaderVariableType::VectorArray, data, ArrayBytes(count, sizeof(Vector4)));
}

void ShaderValue::SetMatrix(const Matrix& value)
{
    SetBytes(ShaderVariableType::Matrix, &value, sizeof(Matrix));
}

void ShaderValue::SetMatrixArray(const Matrix* data, int count)
{
    SetBytes(ShaderVariableType::MatrixArray, data, ArrayBytes(count, sizeof(Matrix)));
}

void ShaderValue::SetDeviceTexture(Driver::ITexture* texture)
{
    // The new reference is taken before the old one is dropped: if the same texture is set again,
    // releasing first could destroy it.
    if (texture != nullptr) {
        texture->AddRef();
    }
    ReleaseTexture();
    mType = ShaderVariableType::DeviceTexture;
    mValue.texture = texture;
}

void ShaderValue::SetString(const char* text)
{
    const char* safeText = text != nullptr ? text : "";
    // The closing NUL is stored too: "abc" takes 4 bytes, and null or empty text takes 1, which is
    // enough for GetString to return an empty string instead of null.
    SetBytes(ShaderVariableType::String, safeText, std::strlen(safeText) + 1);
}

void ShaderValue::SetBytes(ShaderVariableType type, const void* data, size_t byteCount)
{
    ReleaseTexture();
    mType = type;
    // Compared before MakeRoom, since a resize may give the buffer another address.
    const bool ownBytes = data != nullptr && data == mBuffer.GetConstData();
    MakeRoom(byteCount);
    // Storing the value's own bytes again changes nothing.
    if (data != nullptr && byteCount > 0 && !ownBytes) {
        mBuffer.Copy(data, byteCount);
    }
    mValue.bytes = mBuffer.GetConstData();
}

void ShaderValue::MakeRoom(size_t byteCount)
{
    if (mBuffer.GetSize() < byteCount) {
        mBuffer.Resize(byteCount, true);
    }
    mValue.bytes = mBuffer.GetConstData();
}

const uint8_t* ShaderValue::GetBytes(size_t minimumBytes) const
{
    // A scalar or texture value has no bytes: its bits are no address.
    if (!IsBufferType(mType) || mBuffer.GetSize() < minimumBytes || mBuffer.IsEmpty()) {
        return nullptr;
    }
    return mValue.bytes;
}

// The type is not compared with Vector: any buffer value of sufficient size is read from its
// start. The reference leads into mBuffer, or to the static zero when there are no such bytes, so
// it should not be kept across a later set.
const Vector4& ShaderValue::GetVector() const
{
    static const Vector4 Zero(0, 0, 0, 0);
    const uint8_t* bytes = GetBytes(sizeof(Vector4));
    return bytes != nullptr ? *reinterpret_cast<const Vector4*>(bytes) : Zero;
}

const Vector4* ShaderValue::GetVectorArray() const
{
    return reinterpret_cast<const Vector4*>(GetBytes(sizeof(Vector4)));
}

const Matrix& ShaderValue::GetMatrix() const
{
    static const Matrix Zero(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    const uint8_t* bytes = GetBytes(sizeof(Matrix));
    return bytes != nullptr ? *reinterpret_cast<const Matrix*>(bytes) : Zero;
}

const Matrix* ShaderValue::GetMatrixArray() const
{
    return reinterpret_cast<const Matrix*>(GetBytes(sizeof(Matrix)));
}

const char* ShaderValue::GetString() const
{
    // GetBytes accepts the other buffer types as well, and their bytes need not end in a NUL.
    return mType == ShaderVariableType::String ? reinterpret_cast<const char*>(GetBytes(1)) : nullptr;
}

int ShaderValue::GetArrayLength() const
{
    switch (mType) {
    case ShaderVariableType::VectorArray:
        return static_cast<int>(mBuffer.GetSize() / sizeof(Vector4));
    case ShaderVariableType::MatrixArray:
        return static_cast<int>(mBuffer.GetSize() / sizeof(Matrix));
    default:
        return 0;
    }
}

// Types stored through SetBytes have to be listed here. For one left out, GetBytes would return
// null and a copied value would keep pointing into the source's buffer.
bool ShaderValue::IsBufferType(ShaderVariableType type)
{
    return type == ShaderVariableType::Vector || type == ShaderVariableType::VectorArray ||
           type == ShaderVariableType::Matrix || type == ShaderVariableType::MatrixArray ||
           type == ShaderVariableType::String;
}

}  // namespace zv
