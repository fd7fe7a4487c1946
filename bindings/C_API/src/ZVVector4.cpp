/*
 * Builds a Vector4 from the four floats and stores it through vec, which must not be null.
 */
#include "ZarvecC/ZVVector4.h"

#include "MathInterop.h"

using namespace zv;
using namespace zv::capi;

extern "C" {

ZV_API ZVResult ZV_CALL ZVVector4_Set(ZVVector4* vec, float x, float y, float z, float w)
{
    if (AnyNull(vec)) {
        return ZV_ERR_ARGUMENT;
    }
    Store(vec, Vector4(x, y, z, w));
    return ZV_OK;
}

}  // extern "C"
