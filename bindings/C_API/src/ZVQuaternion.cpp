/*
 * Builds and combines quaternions for C callers. Input pointers are checked first, Load turns the
 * C structs into engine values, and a static Quaternion function does the maths. The result goes
 * to Produce, which checks the output pointer and stores it. The calculation ends before the
 * output is written, so an output may be the same quaternion as an input. No handles, engine state
 * or Guarded calls are involved.
 */
#include "ZarvecC/ZVQuaternion.h"

#include "MathInterop.h"

using namespace zv;
using namespace zv::capi;

namespace {

// Final step shared by the functions below, so they check their inputs but leave outQua to this
// one. The value is an argument and is therefore already calculated when a null outQua is found;
// in that case nothing is written.
ZVResult Produce(ZVQuaternion* outQua, const Quaternion& value)
{
    if (AnyNull(outQua)) {
        return ZV_ERR_ARGUMENT;
    }
    Store(outQua, value);
    return ZV_OK;
}

}  // namespace

extern "C" {

// The parts are stored as given, with w last and no normalization: (0, 0, 0, 2) stays at length 2.
ZV_API ZVResult ZV_CALL ZVQuaternion_Set(ZVQuaternion* qua, float x, float y, float z, float w)
{
    return Produce(qua, Quaternion(x, y, z, w));
}

ZV_API ZVResult ZV_CALL ZVQuaternion_Identity(ZVQuaternion* qua)
{
    return Produce(qua, Quaternion::Identity);
}

ZV_API ZVResult ZV_CALL ZVQuaternion_RotationAxis(const ZVVector3* axis, float radian, ZVQuaternion* outQua)
{
    if (AnyNull(axis)) {
        return ZV_ERR_ARGUMENT;
    }
    return Produce(outQua, Quaternion::RotationAxis(Load(axis), radian));
}

ZV_API ZVResult ZV_CALL ZVQuaternion_RotationMatrix(const ZVMatrix* mat, ZVQuaternion* outQua)
{
    if (AnyNull(mat)) {
        return ZV_ERR_ARGUMENT;
    }
    return Produce(outQua, Quaternion::RotationMatrix(Load(mat)));
}

ZV_API ZVResult ZV_CALL ZVQuaternion_RotationYawPitchRoll(float yaw, float pitch, float roll, ZVQuaternion* outQua)
{
    return Produce(outQua, Quaternion::RotationYawPitchRoll(yaw, pitch, roll));
}

ZV_API ZVResult ZV_CALL ZVQuaternion_Normalize(const ZVQuaternion* qua, ZVQuaternion* outQua)
{
    if (AnyNull(qua)) {
        return ZV_ERR_ARGUMENT;
    }
    return Produce(outQua, Quaternion::Normalize(Load(qua)));
}

ZV_API ZVResult ZV_CALL ZVQuaternion_Conjugate(const ZVQuaternion* qua, ZVQuaternion* outQua)
{
    if (AnyNull(qua)) {
        return ZV_ERR_ARGUMENT;
    }
    return Produce(outQua, Quaternion::Conjugate(Load(qua)));
}

// The operands are passed on in the order qua1, qua2. Quaternion products depend on order, so
// swapping them would give a different rotation.
ZV_API ZVResult ZV_CALL ZVQuaternion_Multiply(const ZVQuaternion* qua1, const ZVQuaternion* qua2, ZVQuaternion* outQua)
{
    if (AnyNull(qua1, qua2)) {
        return ZV_ERR_ARGUMENT;
    }
    return Produce(outQua, Quaternion::Multiply(Load(qua1), Load(qua2)));
}

ZV_API ZVResult ZV_CALL ZVQuaternion_Slerp(const ZVQuaternion* qua1, const ZVQuaternion* qua2, float t,
                                           ZVQuaternion* outQua)
{
    if (AnyNull(qua1, qua2)) {
        return ZV_ERR_ARGUMENT;
    }
    return Produce(outQua, Quaternion::Slerp(Load(qua1), Load(qua2), t));
}

// Takes its angle as float, like the function it forwards to, so no conversion is needed. The two
// D functions below work in the same way.
ZV_API ZVResult ZV_CALL ZVQuaternion_RotationAxisD(const ZVVector3* axis, float radian, ZVQuaternion* outQua)
{
    return ZVQuaternion_RotationAxis(axis, radian, outQua);
}

ZV_API ZVResult ZV_CALL ZVQuaternion_RotationYawPitchRollD(float yaw, float pitch, float roll, ZVQuaternion* outQua)
{
    return ZVQuaternion_RotationYawPitchRoll(yaw, pitch, roll, outQua);
}

ZV_API ZVResult ZV_CALL ZVQuaternion_SlerpD(const ZVQuaternion* qua1, const ZVQuaternion* qua2, float t,
                                            ZVQuaternion* outQua)
{
    return ZVQuaternion_Slerp(qua1, qua2, t, outQua);
}

}  // extern "C"
