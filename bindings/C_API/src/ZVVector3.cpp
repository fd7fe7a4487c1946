/*
 * Offers 3D vector maths on structs of the caller. The functions check their pointers, load the
 * inputs into engine values, calculate, and store the result last, so an output vector may also be
 * one of the inputs. The D variants add no calculation of their own: they widen a float result to
 * double, or narrow a double parameter to float, around the plain function.
 */
#include "ZarvecC/ZVVector3.h"

#include "MathInterop.h"

using namespace zv;
using namespace zv::capi;

extern "C" {

ZV_API ZVResult ZV_CALL ZVVector3_Set(ZVVector3* vec, float x, float y, float z)
{
    if (AnyNull(vec)) {
        return ZV_ERR_ARGUMENT;
    }
    Store(vec, Vector3(x, y, z));
    return ZV_OK;
}

// Takes x and y from the 2D vector and adds z: (1, 2) with 3 gives (1, 2, 3).
ZV_API ZVResult ZV_CALL ZVVector3_SetVZ(ZVVector3* vec, const ZVVector2* xy, float z)
{
    if (AnyNull(vec, xy)) {
        return ZV_ERR_ARGUMENT;
    }
    Store(vec, Vector3(Load(xy), z));
    return ZV_OK;
}

ZV_API ZVResult ZV_CALL ZVVector3_GetLength(const ZVVector3* vec, float* outLength)
{
    if (AnyNull(vec, outLength)) {
        return ZV_ERR_ARGUMENT;
    }
    *outLength = Load(vec).GetLength();
    return ZV_OK;
}

// The squared length: (1, 2, 2) gives 9, where ZVVector3_GetLength gives 3.
ZV_API ZVResult ZV_CALL ZVVector3_GetSquareLength(const ZVVector3* vec, float* outLength)
{
    if (AnyNull(vec, outLength)) {
        return ZV_ERR_ARGUMENT;
    }
    *outLength = Load(vec).GetLengthSquared();
    return ZV_OK;
}

ZV_API ZVResult ZV_CALL ZVVector3_Normalize(const ZVVector3* vec, ZVVector3* outVec)
{
    if (AnyNull(vec, outVec)) {
        return ZV_ERR_ARGUMENT;
    }
    Store(outVec, Vector3::Normalize(Load(vec)));
    return ZV_OK;
}

// In-place form of ZVVector3_Normalize. The same pointer is input and output, so the previous
// length is lost unless the caller reads it first.
ZV_API ZVResult ZV_CALL ZVVector3_NormalizeV(ZVVector3* vec)
{
    if (AnyNull(vec)) {
        return ZV_ERR_ARGUMENT;
    }
    Vector3 value = Load(vec);
    value.Normalize();
    Store(vec, value);
    return ZV_OK;
}

// Sum of the products of matching components: (1, 2, 3) and (4, 5, 6) give 4 + 10 + 18 = 32.
ZV_API ZVResult ZV_CALL ZVVector3_Dot(const ZVVector3* vec1, const ZVVector3* vec2, float* outDot)
{
    if (AnyNull(vec1, vec2, outDot)) {
        return ZV_ERR_ARGUMENT;
    }
    *outDot = Vector3::Dot(Load(vec1), Load(vec2));
    return ZV_OK;
}

// The operand order matters: (1, 0, 0) with (0, 1, 0) gives (0, 0, 1), and swapping them flips the
// sign.
ZV_API ZVResult ZV_CALL ZVVector3_Cross(const ZVVector3* vec1, const ZVVector3* vec2, ZVVector3* outVec)
{
    if (AnyNull(vec1, vec2, outVec)) {
        return ZV_ERR_ARGUMENT;
    }
    Store(outVec, Vector3::Cross(Load(vec1), Load(vec2)));
    return ZV_OK;
}

// The normal is passed on as given and is not brought to unit length here; the same holds for
// ZVVector3_Slide.
ZV_API ZVResult ZV_CALL ZVVector3_Reflect(const ZVVector3* vec, const ZVVector3* normal, ZVVector3* outVec)
{
    if (AnyNull(vec, normal, outVec)) {
        return ZV_ERR_ARGUMENT;
    }
    Store(outVec, Vector3::Reflect(Load(vec), Load(normal)));
    return ZV_OK;
}

ZV_API ZVResult ZV_CALL ZVVector3_Slide(const ZVVector3* vec, const ZVVector3* normal, ZVVector3* outVec)
{
    if (AnyNull(vec, normal, outVec)) {
        return ZV_ERR_ARGUMENT;
    }
    Store(outVec, Vector3::Slide(Load(vec), Load(normal)));
    return ZV_OK;
}

// Blends from vec1 at t = 0 to vec2 at t = 1: between x = 0 and x = 8, t = 0.25 gives x = 2. This
// function does not limit t to that range itself.
ZV_API ZVResult ZV_CALL ZVVector3_Lerp(const ZVVector3* vec1, const ZVVector3* vec2, float t, ZVVector3* outVec)
{
    if (AnyNull(vec1, vec2, outVec)) {
        return ZV_ERR_ARGUMENT;
    }
    Store(outVec, Vector3::Lerp(Load(vec1), Load(vec2), t));
    return ZV_OK;
}

// The four points must be given in order along the curve. The curve runs between the middle two,
// from vec2 at t = 0 to vec3 at t = 1, while vec1 and vec4 shape its tangents.
ZV_API ZVResult ZV_CALL ZVVector3_CatmullRom(const ZVVector3* vec1, const ZVVector3* vec2, const ZVVector3* vec3,
                                             const ZVVector3* vec4, float t, ZVVector3* outVec)
{
    if (AnyNull(vec1, vec2, vec3, vec4, outVec)) {
        return ZV_ERR_ARGUMENT;
    }
    Store(outVec, Vector3::CatmullRom(Load(vec1), Load(vec2), Load(vec3), Load(vec4), t));
    return ZV_OK;
}

// The output is a ZVVector4, so the caller's variable must have room for four components, unlike
// in ZVVector3_TransformCoord, which writes three.
ZV_API ZVResult ZV_CALL ZVVector3_Transform(const ZVVector3* vec, const ZVMatrix* mat, ZVVector4* outVec)
{
    if (AnyNull(vec, mat, outVec)) {
        return ZV_ERR_ARGUMENT;
    }
    Store(outVec, Vector3::Transform(Load(vec), Load(mat)));
    return ZV_OK;
}

ZV_API ZVResult ZV_CALL ZVVector3_TransformCoord(const ZVVector3* vec, const ZVMatrix* mat, ZVVector3* outVec)
{
    if (AnyNull(vec, mat, outVec)) {
        return ZV_ERR_ARGUMENT;
    }
    Store(outVec, Vector3::TransformCoord(Load(vec), Load(mat)));
    return ZV_OK;
}

ZV_API ZVResult ZV_CALL ZVVector3_GetLengthD(const ZVVector3* vec, double* outLength)
{
    return Widened(outLength, ZVVector3_GetLength, vec);
}

ZV_API ZVResult ZV_CALL ZVVector3_GetSquareLengthD(const ZVVector3* vec, double* outLength)
{
    return Widened(outLength, ZVVector3_GetSquareLength, vec);
}

// Widened forwards both vectors to ZVVector3_Dot and converts the float result, so the sum itself
// has float precision.
ZV_API ZVResult ZV_CALL ZVVector3_DotD(const ZVVector3* vec1, const ZVVector3* vec2, double* outDot)
{
    return Widened(outDot, ZVVector3_Dot, vec1, vec2);
}

// Here the input is double instead of the output: t is narrowed before the call, so 0.1 is used as
// the nearest float, about 0.100000001.
ZV_API ZVResult ZV_CALL ZVVector3_LerpD(const ZVVector3* vec1, const ZVVector3* vec2, double t, ZVVector3* outVec)
{
    return ZVVector3_Lerp(vec1, vec2, static_cast<float>(t), outVec);
}

// Narrows t in the same way as ZVVector3_LerpD and leaves the null checks to ZVVector3_CatmullRom.
ZV_API ZVResult ZV_CALL ZVVector3_CatmullRomD(const ZVVector3* vec1, const ZVVector3* vec2, const ZVVector3* vec3,
                                              const ZVVector3* vec4, double t, ZVVector3* outVec)
{
    return ZVVector3_CatmullRom(vec1, vec2, vec3, vec4, static_cast<float>(t), outVec);
}

}  // extern "C"
