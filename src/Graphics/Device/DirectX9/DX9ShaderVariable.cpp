/*
 * Connects one effect parameter to the engine's variable interface. Initialize turns the D3DX
 * description into an engine type, hands it to the base class, and then copies the effect's
 * current value into the base as the kept value. After that each setter converts or casts its
 * argument, writes it to the effect and passes the same value to the base setter, so both sides
 * agree. Initialize has to run before the other calls that use the effect, since it sets mEffect
 * and mHandle.
 */
#include "Device/DirectX9/DX9ShaderVariable.h"

#include "Base/Exception.h"
#include "Device/DirectX9/DX9Check.h"
#include "Device/DirectX9/DX9ShaderAnnotation.h"
#include "Device/DirectX9/DX9TextureBase.h"
#include "Math/Matrix.h"
#include "Math/Vector4.h"

#include <vector>

namespace zv {
namespace Driver {

// The array setters and getters cast whole arrays between the two types, so a difference in size
// would misplace each element after the first.
static_assert(sizeof(Vector4) == sizeof(D3DXVECTOR4), "vectors reach D3DX as they are");
static_assert(sizeof(Matrix) == sizeof(D3DXMATRIX), "matrices reach D3DX as they are");

namespace {

struct ParameterTypeEntry
{
    D3DXPARAMETER_TYPE d3dType;
    ShaderVariableType type;
};

// Float parameters take their type from the class instead; what is not
// listed (structures, shaders, fragments) is Unknown.
constexpr ParameterTypeEntry ParameterTypes[] = {
    {D3DXPT_BOOL, ShaderVariableType::Bool},
    {D3DXPT_INT, ShaderVariableType::Int},
    {D3DXPT_STRING, ShaderVariableType::String},
    {D3DXPT_TEXTURE, ShaderVariableType::DeviceTexture},
    {D3DXPT_TEXTURE1D, ShaderVariableType::DeviceTexture},
    {D3DXPT_TEXTURE2D, ShaderVariableType::DeviceTexture},
    {D3DXPT_TEXTURE3D, ShaderVariableType::DeviceTexture},
    {D3DXPT_TEXTURECUBE, ShaderVariableType::DeviceTexture},
    {D3DXPT_SAMPLER, ShaderVariableType::DeviceTexture},
    {D3DXPT_SAMPLER1D, ShaderVariableType::DeviceTexture},
    {D3DXPT_SAMPLER2D, ShaderVariableType::DeviceTexture},
    {D3DXPT_SAMPLER3D, ShaderVariableType::DeviceTexture},
    {D3DXPT_SAMPLERCUBE, ShaderVariableType::DeviceTexture},
};

// The array column is used when the parameter has elements. Scalars give Float in both columns, so
// a float array is told from a single float by its element count, not by its type.
struct FloatClassEntry
{
    D3DXPARAMETER_CLASS d3dClass;
    ShaderVariableType single;
    ShaderVariableType array;
};

constexpr FloatClassEntry FloatClasses[] = {
    {D3DXPC_SCALAR, ShaderVariableType::Float, ShaderVariableType::Float},
    {D3DXPC_VECTOR, ShaderVariableType::Vector, ShaderVariableType::VectorArray},
    {D3DXPC_MATRIX_ROWS, ShaderVariableType::Matrix, ShaderVariableType::MatrixArray},
    {D3DXPC_MATRIX_COLUMNS, ShaderVariableType::Matrix, ShaderVariableType::MatrixArray},
};

// A float4 has class VECTOR and 0 elements, which gives Vector; a float4 array of 8 has 8 elements
// and gives VectorArray. Elements is 0 for a parameter that is not an array, so an array of one
// still counts as an array.
ShaderVariableType ToShaderVariableType(const D3DXPARAMETER_DESC& desc)
{
    if (desc.Type == D3DXPT_FLOAT) {
        for (const FloatClassEntry& entry : FloatClasses) {
            if (entry.d3dClass == desc.Class) {
                return desc.Elements > 0 ? entry.array : entry.single;
            }
        }
        return ShaderVariableType::Unknown;
    }
    for (const ParameterTypeEntry& entry : ParameterTypes) {
        if (entry.d3dType == desc.Type) {
            return entry.type;
        }
    }
    return ShaderVariableType::Unknown;
}

// Has to run before the count is cast to UINT, where -1 would become 4294967295. Zero passes.
void CheckCount(int count)
{
    if (count < 0) {
        ZV_THROW(ArgumentException("An array of %d elements.", count));
    }
}

}  // namespace

DX9ShaderVariable::DX9ShaderVariable() = default;

DX9ShaderVariable::~DX9ShaderVariable() = default;

void DX9ShaderVariable::Initialize(ID3DXEffect* effect, D3DXHANDLE handle)
{
    mEffect = effect;
    mHandle = handle;
    D3DXPARAMETER_DESC desc = {};
    mEffect->GetParameterDesc(handle, &desc);
    ShaderVariableTypeDesc typeDesc;
    typeDesc.Type = ToShaderVariableType(desc);
    typeDesc.Rows = static_cast<int32_t>(desc.Rows);
    typeDesc.Columns = static_cast<int32_t>(desc.Columns);
    typeDesc.Elements = static_cast<int32_t>(desc.Elements);
    ShaderVariableBase::Initialize(typeDesc, String(desc.Name != nullptr ? desc.Name : ""),
                                   String(desc.Semantic != nullptr ? desc.Semantic : ""));
    // Comes after the base is initialized, because the switch inside goes by GetType(), and after
    // mEffect and mHandle are set, because it reads through them.
    LoadInitialValue(desc);
    mAnnotations = DX9ShaderAnnotation::CreateAll(effect, handle, desc.Annotations);
}

// Calls the base setters by their qualified names. The overrides of this class would write the
// value just read back into the effect.
void DX9ShaderVariable::LoadInitialValue(const D3DXPARAMETER_DESC& desc)
{
    const int elements = static_cast<int>(desc.Elements);
    switch (GetType()) {
    // A scalar array keeps its first element: the single getters refuse
    // arrays, the array getters read any count up to the length.
    case ShaderVariableType::Bool: {
        // D3DX writes a four-byte BOOL, so a bool cannot be passed in its place.
        BOOL value = FALSE;
        ZV_DX9_CHECK(elements > 0 ? mEffect->GetBoolArray(mHandle, &value, 1) : mEffect->GetBool(mHandle, &value));
        ShaderVariableBase::SetBool(value != FALSE);
        break;
    }
    case ShaderVariableType::Int: {
        INT value = 0;
        ZV_DX9_CHECK(elements > 0 ? mEffect->GetIntArray(mHandle, &value, 1) : mEffect->GetInt(mHandle, &value));
        ShaderVariableBase::SetInt(value);
        break;
    }
    case ShaderVariableType::Float: {
        FLOAT value = 0.0f;
        ZV_DX9_CHECK(elements > 0 ? mEffect->GetFloatArray(mHandle, &value, 1)
                                  : mEffect->GetFloat(mHandle, &value));
        ShaderVariableBase::SetFloat(value);
        break;
    }
    case ShaderVariableType::Vector: {
        D3DXVECTOR4 raw(0.0f, 0.0f, 0.0f, 0.0f);
        ZV_DX9_CHECK(mEffect->GetVector(mHandle, &raw));
        ShaderVariableBase::SetVector(Vector4(raw.x, raw.y, raw.z, raw.w));
        break;
    }
    case ShaderVariableType::VectorArray: {
        // There is at least one element here, since ToShaderVariableType gives the array type only
        // when Elements is above 0.
        std::vector<D3DXVECTOR4> values(static_cast<size_t>(elements));
        ZV_DX9_CHECK(mEffect->GetVectorArray(mHandle, values.data(), desc.Elements));
        ShaderVariableBase::SetVectorArray(reinterpret_cast<const Vector4*>(values.data()), elements);
        break;
    }
    case ShaderVariableType::Matrix: {
        D3DXMATRIX raw;
        ZV_DX9_CHECK(mEffect->GetMatrix(mHandle, &raw));
        // Copied row by row. Row and column parameters share this path, because GetMatrix gives
        // the same layout for both.
        ShaderVariableBase::SetMatrix(Matrix(raw._11, raw._12, raw._13, raw._14, raw._21, raw._22, raw._23, raw._24,
                                             raw._31, raw._32, raw._33, raw._34, raw._41, raw._42, raw._43, raw._44));
        break;
    }
    case ShaderVariableType::MatrixArray: {
        std::vector<D3DXMATRIX> values(static_cast<size_t>(elements));
        ZV_DX9_CHECK(mEffect->GetMatrixArray(mHandle, values.data(), desc.Elements));
        ShaderVariableBase::SetMatrixArray(reinterpret_cast<const Matrix*>(values.data()), elements);
        break;
    }
    case ShaderVariableType::String: {
        LPCSTR text = nullptr;
        ZV_DX9_CHECK(mEffect->GetString(mHandle, &text));
        ShaderVariableBase::SetString(text != nullptr ? text : "");
        break;
    }
    // Nothing is read from the effect for these; a texture reaches the base only through
    // SetTexture.
    case ShaderVariableType::DeviceTexture:
    case ShaderVariableType::Unknown:
        break;
    }
}

// A scalar array takes the value into its first element, the one its kept
// value holds; the single setters refuse arrays.
void DX9ShaderVariable::SetBool(bool value)
{
    // The array call reads through a BOOL pointer, so the value is widened into a local whose
    // address can be passed.
    const BOOL d3dValue = value ? TRUE : FALSE;
    ZV_DX9_CHECK(GetArrayElements() > 0 ? mEffect->SetBoolArray(mHandle, &d3dValue, 1)
                                        : mEffect->SetBool(mHandle, d3dValue));
    ShaderVariableBase::SetBool(value);
}

void DX9ShaderVariable::SetInt(int value)
{
    ZV_DX9_CHECK(GetArrayElements() > 0 ? mEffect->SetIntArray(mHandle, &value, 1) : mEffect->SetInt(mHandle, value));
    ShaderVariableBase::SetInt(value);
}

void DX9ShaderVariable::SetFloat(float value)
{
    ZV_DX9_CHECK(GetArrayElements() > 0 ? mEffect->SetFloatArray(mHandle, &value, 1)
                                        : mEffect->SetFloat(mHandle, value));
    ShaderVariableBase::SetFloat(value);
}

void DX9ShaderVariable::SetVector(const Vector4& value)
{
    ZV_DX9_CHECK(mEffect->SetVector(mHandle, reinterpret_cast<const D3DXVECTOR4*>(&value)));
    ShaderVariableBase::SetVector(value);
}

void DX9ShaderVariable::SetVectorArray(const Vector4* vectors, int count)
{
    // Stops a negative count before either the effect or the kept array has changed.
    CheckCount(count);
    ZV_DX9_CHECK(mEffect->SetVectorArray(mHandle, reinterpret_cast<const D3DXVECTOR4*>(vectors),
                                         static_cast<UINT>(count)));
    ShaderVariableBase::SetVectorArray(vectors, count);
}

void DX9ShaderVariable::SetMatrix(const Matrix& value)
{
    // Goes over without a transpose here: SetMatrix takes row-major data and rearranges it itself
    // for a column-major parameter.
    ZV_DX9_CHECK(mEffect->SetMatrix(mHandle, reinterpret_cast<const D3DXMATRIX*>(&value)));
    ShaderVariableBase::SetMatrix(value);
}

void DX9ShaderVariable::SetMatrixArray(const Matrix* matrices, int count)
{
    CheckCount(count);
    ZV_DX9_CHECK(mEffect->SetMatrixArray(mHandle, reinterpret_cast<const D3DXMATRIX*>(matrices),
                                         static_cast<UINT>(count)));
    ShaderVariableBase::SetMatrixArray(matrices, count);
}

// A null texture is accepted and clears the parameter in the effect.
void DX9ShaderVariable::SetTexture(ITexture* texture)
{
    IDirect3DTexture9* d3dTexture = nullptr;
    if (texture != nullptr) {
        auto* dx9Texture = dynamic_cast<DX9TextureBase*>(texture);
        // An object of another class and one without an IDirect3DTexture9 both end up as null
        // here, so the one test below rejects both. It throws before the effect is touched, which
        // leaves the former texture in place.
        d3dTexture = dx9Texture != nullptr ? dx9Texture->GetIDirect3DTexture9() : nullptr;
        if (d3dTexture == nullptr) {
            ZV_THROW(ArgumentException("Only a Direct3D 9 texture or render target can be sampled."));
        }
    }
    ZV_DX9_CHECK(mEffect->SetTexture(mHandle, d3dTexture));
    ShaderVariableBase::SetTexture(texture);
}

int DX9ShaderVariable::GetAnnotationCount()
{
    return mAnnotations.GetCount();
}

IShaderVariable* DX9ShaderVariable::GetAnnotation(int index)
{
    // The caller gets a borrowed pointer, as mAnnotations keeps the reference; an index out of
    // range gives null.
    return mAnnotations.IsOutOfRange(index) ? nullptr : mAnnotations[index].Get();
}

}  // namespace Driver
}  // namespace zv
