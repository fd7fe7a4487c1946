#pragma once

#include "Base/ByteBuffer.h"
#include "Graphics/ShaderVariableType.h"

#include <cstdint>

namespace zv {

class Vector4;
class Matrix;

namespace Driver {
class ITexture;
}

// A typed shader value. Vectors, matrices, arrays and strings live in the
// value's own buffer; a device texture is held with one reference.
class ShaderValue
{
public:
    ShaderValue();
    ShaderValue(const ShaderValue& other);
    ShaderValue& operator=(const ShaderValue& other);
    ~ShaderValue();

    void SetBool(bool value);
    void SetInt(int value);
    void SetFloat(float value);
    void SetVector(const Vector4& value);
    void SetVectorArray(const Vector4* data, int count);
    void SetMatrix(const Matrix& value);
    void SetMatrixArray(const Matrix* data, int count);
    void SetDeviceTexture(Driver::ITexture* texture);
    void SetString(const char* text);

    // The scalar getters read the value as the asked type without checking
    // the stored type. The byte getters give null (the references a zero
    // value) unless the value holds bytes of that size; GetString is null
    // for anything but a string.
    ShaderVariableType GetType() const { return mType; }
    // A bool read of another type's bytes is their first byte, non-zero
    // being true: a bool load of them is not defined.
    bool GetBool() const { return *reinterpret_cast<const unsigned char*>(&mValue) != 0; }
    int GetInt() const { return mValue.intValue; }
    float GetFloat() const { return mValue.floatValue; }
    const Vector4& GetVector() const;
    const Vector4* GetVectorArray() const;
    const Matrix& GetMatrix() const;
    const Matrix* GetMatrixArray() const;
    Driver::ITexture* GetDeviceTexture() const { return mValue.texture; }
    const char* GetString() const;
    // Elements of a vector or matrix array; 0 for the other types.
    int GetArrayLength() const;
    size_t GetByteCount() const { return mBuffer.GetSize(); }

    static bool IsBufferType(ShaderVariableType type);

private:
    union Value
    {
        bool boolValue;
        int intValue;
        float floatValue;
        Driver::ITexture* texture;
        const uint8_t* bytes;
    };

    const uint8_t* GetBytes(size_t minimumBytes) const;
    void ReleaseTexture();
    // Grows the buffer to at least byteCount bytes (new bytes zeroed) and
    // points the value at it.
    void MakeRoom(size_t byteCount);
    void SetBytes(ShaderVariableType type, const void* data, size_t byteCount);

    ByteBuffer mBuffer;
    ShaderVariableType mType;
    Value mValue;
};

}  // namespace zv
