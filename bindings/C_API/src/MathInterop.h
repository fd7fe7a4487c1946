#pragma once

#include "ZarvecC/ZVMath.h"

#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Math/Vector2.h"
#include "Math/Vector3.h"
#include "Math/Vector4.h"

#include <cstring>
#include <type_traits>

// The C structures and the engine's math types share one layout, which
// bindings rely on. Values are copied across rather than aliased.
namespace zv::capi {

template<typename C, typename E>
struct SameLayout
{
    static constexpr bool value = sizeof(C) == sizeof(E) && std::is_trivially_copyable<E>::value &&
                                  std::is_standard_layout<E>::value;
};
static_assert(SameLayout<ZVVector2, Vector2>::value, "ZVVector2 layout");
static_assert(SameLayout<ZVVector3, Vector3>::value, "ZVVector3 layout");
static_assert(SameLayout<ZVVector4, Vector4>::value, "ZVVector4 layout");
static_assert(SameLayout<ZVQuaternion, Quaternion>::value, "ZVQuaternion layout");
static_assert(SameLayout<ZVMatrix, Matrix>::value, "ZVMatrix layout");
static_assert(sizeof(ZVMatrix) == 16 * sizeof(float), "ZVMatrix is 16 floats");

template<typename C> struct EngineType;
template<> struct EngineType<ZVVector2> { using Type = Vector2; };
template<> struct EngineType<ZVVector3> { using Type = Vector3; };
template<> struct EngineType<ZVVector4> { using Type = Vector4; };
template<> struct EngineType<ZVQuaternion> { using Type = Quaternion; };
template<> struct EngineType<ZVMatrix> { using Type = Matrix; };

template<typename C>
typename EngineType<C>::Type Load(const C* value)
{
    typename EngineType<C>::Type result;
    std::memcpy(static_cast<void*>(&result), value, sizeof(C));
    return result;
}

// Element by element, so that the compiler keeps the elements in
// registers instead of copying the structure to the stack and reading it
// back, which costs a thin export as much as its arithmetic.
template<>
inline Matrix Load(const ZVMatrix* value)
{
    return Matrix(value->m11, value->m12, value->m13, value->m14, value->m21, value->m22, value->m23, value->m24,
                  value->m31, value->m32, value->m33, value->m34, value->m41, value->m42, value->m43, value->m44);
}

template<>
inline Vector3 Load(const ZVVector3* value)
{
    return Vector3(value->X, value->Y, value->Z);
}

template<typename C>
void Store(C* out, const typename EngineType<C>::Type& value)
{
    std::memcpy(out, &value, sizeof(C));
}

// True when any of the given pointers is null.
template<typename... P>
bool AnyNull(const P*... pointers)
{
    return ((pointers == nullptr) || ...);
}

// Runs an export that writes a float and widens what it wrote; the double
// out-pointer is left alone on failure.
template<typename FloatExport, typename... Args>
ZVResult Widened(double* out, FloatExport floatExport, Args... args)
{
    float value = 0.0f;
    const ZVResult result = floatExport(args..., out != nullptr ? &value : nullptr);
    if (result == ZV_OK) {
        *out = value;
    }
    return result;
}

inline bool IsRotationOrder(int order)
{
    return order >= static_cast<int>(RotationOrder::XYZ) && order <= static_cast<int>(RotationOrder::ZXY);
}

}  // namespace zv::capi
