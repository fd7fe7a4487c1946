/*
 * Sets, measures and normalizes 2D vectors stored in structs of the caller. Pointers are checked
 * before anything is read or written, then Load and Store convert to and from the engine's
 * Vector2. The D variants reuse the float functions through Widened.
 */
#include "ZarvecC/ZVVector2.h"

#include "MathInterop.h"

using namespace zv;
using namespace zv::capi;

extern "C" {

ZV_API ZVResult ZV_CALL ZVVector2_Set(ZVVector2* vec, float x, float y)
{
    if (AnyNull(vec)) {
        return ZV_ERR_ARGUMENT;
    }
    Store(vec, Vector2(x, y));
    return ZV_OK;
}

ZV_API ZVResult ZV_CALL ZVVector2_GetLength(const ZVVector2* vec, float* outLength)
{
    if (AnyNull(vec, outLength)) {
        return ZV_ERR_ARGUMENT;
    }
    *outLength = Load(vec).GetLength();
    return ZV_OK;
}

// Leaves the length squared: (3, 4) gives 25, where ZVVector2_GetLength gives 5. It is enough for
// comparing distances.
ZV_API ZVResult ZV_CALL ZVVector2_GetSquareLength(const ZVVector2* vec, float* outLength)
{
    if (AnyNull(vec, outLength)) {
        return ZV_ERR_ARGUMENT;
    }
    *outLength = Load(vec).GetLengthSquared();
    return ZV_OK;
}

// Writes the result to outVec and leaves vec alone, unless both are the same vector: (3, 4) gives
// about (0.6, 0.8).
ZV_API ZVResult ZV_CALL ZVVector2_Normalize(const ZVVector2* vec, ZVVector2* outVec)
{
    if (AnyNull(vec, outVec)) {
        return ZV_ERR_ARGUMENT;
    }
    Store(outVec, Vector2::Normalize(Load(vec)));
    return ZV_OK;
}

ZV_API ZVResult ZV_CALL ZVVector2_NormalizeV(ZVVector2* vec)
{
    if (AnyNull(vec)) {
        return ZV_ERR_ARGUMENT;
    }
    // The engine's Normalize changes its own object, so the struct is loaded into a local, changed
    // there and stored back.
    Vector2 value = Load(vec);
    value.Normalize();
    Store(vec, value);
    return ZV_OK;
}

// The length is calculated in float and then widened, so the double holds no more than float
// precision: (1, 1) gives about 1.41421354, not 1.41421356.
ZV_API ZVResult ZV_CALL ZVVector2_GetLengthD(const ZVVector2* vec, double* outLength)
{
    return Widened(outLength, ZVVector2_GetLength, vec);
}

ZV_API ZVResult ZV_CALL ZVVector2_GetSquareLengthD(const ZVVector2* vec, double* outLength)
{
    return Widened(outLength, ZVVector2_GetSquareLength, vec);
}

}  // extern "C"
