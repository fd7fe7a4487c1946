/*
 * Offers the engine's matrix arithmetic on plain C structures: each operation loads its inputs,
 * computes with Matrix and stores the result in the caller's memory. Functions that change a
 * matrix in place go through Update, those with a separate output mostly through Produce, and the
 * row getters through GetRow. The exported functions test their own input pointers, while these
 * helpers test the matrix or output they write. Nothing here runs inside Guarded, so a null
 * pointer is answered by the returned ZV_ERR_ARGUMENT alone. The variants ending in D narrow
 * doubles to float and delegate.
 */
#include "ZarvecC/ZVMatrix.h"

#include "MathInterop.h"

using namespace zv;
using namespace zv::capi;

namespace {

// Applies an in-place member operation to the caller's matrix.
template<typename Change>
ZVResult Update(ZVMatrix* mat, Change&& change)
{
    if (AnyNull(mat)) {
        return ZV_ERR_ARGUMENT;
    }
    // The change works on a local value and the caller's matrix is written once, after it has
    // finished.
    Matrix value = Load(mat);
    change(value);
    Store(mat, value);
    return ZV_OK;
}

// Writes one row's first three elements.
ZVResult GetRow(const ZVMatrix* mat, ZVVector3* outVec, const Vector3& (Matrix::*row)() const)
{
    if (AnyNull(mat, outVec)) {
        return ZV_ERR_ARGUMENT;
    }
    const Matrix value = Load(mat);
    // The getter returns a reference into the local matrix, so the three floats are copied out
    // before that matrix goes out of scope.
    Store(outVec, (value.*row)());
    return ZV_OK;
}

// The caller has finished computing the value by the time outMat is tested, so a null outMat
// wastes the calculation but writes nothing.
ZVResult Produce(ZVMatrix* outMat, const Matrix& value)
{
    if (AnyNull(outMat)) {
        return ZV_ERR_ARGUMENT;
    }
    Store(outMat, value);
    return ZV_OK;
}

}  // namespace

extern "C" {

ZV_API ZVResult ZV_CALL ZVMatrix_Identity(ZVMatrix* mat)
{
    // Assigns instead of accumulating, so whatever the matrix held is dropped; this is the usual
    // start of a chain of in-place calls.
    return Update(mat, [](Matrix& m) { m = Matrix::Identity; });
}

ZV_API ZVResult ZV_CALL ZVMatrix_Translate(ZVMatrix* mat, float x, float y, float z)
{
    return Update(mat, [&](Matrix& m) { m.Translate(x, y, z); });
}

ZV_API ZVResult ZV_CALL ZVMatrix_TranslateVec3(ZVMatrix* mat, const ZVVector3* vec)
{
    // Only the vector is checked here, because it is read before Update gets to test the matrix.
    if (AnyNull(vec)) {
        return ZV_ERR_ARGUMENT;
    }
    const Vector3 offset = Load(vec);
    return Update(mat, [&](Matrix& m) { m.Translate(offset); });
}

ZV_API ZVResult ZV_CALL ZVMatrix_RotateX(ZVMatrix* mat, float radian)
{
    return Update(mat, [&](Matrix& m) { m.RotateX(radian); });
}

ZV_API ZVResult ZV_CALL ZVMatrix_RotateY(ZVMatrix* mat, float radian)
{
    return Update(mat, [&](Matrix& m) { m.RotateY(radian); });
}

ZV_API ZVResult ZV_CALL ZVMatrix_RotateZ(ZVMatrix* mat, float radian)
{
    return Update(mat, [&](Matrix& m) { m.RotateZ(radian); });
}

ZV_API ZVResult ZV_CALL ZVMatrix_Rotate(ZVMatrix* mat, float x, float y, float z, int order)
{
    // An unknown order multiplies by the identity: the caller's matrix stays.
    return Update(mat, [&](Matrix& m) {
        // The order arrives as a plain int, so it is tested before the cast to the enum; an
        // unknown one still returns ZV_OK.
        if (IsRotationOrder(order)) {
            // The rotation is the right-hand factor and the translation sits in a row, so it acts
            // after what the matrix already holds: identity translated by (1, 0, 0), then rotated
            // by pi about y, has its position near (-1, 0, 0).
            m = Matrix::Multiply(m, Matrix::RotationEulerAngles(x, y, z, static_cast<RotationOrder>(order)));
        }
    });
}

ZV_API ZVResult ZV_CALL ZVMatrix_RotateVec3(ZVMatrix* mat, const ZVVector3* vec, int order)
{
    if (AnyNull(vec)) {
        return ZV_ERR_ARGUMENT;
    }
    const Vector3 angles = Load(vec);
    // Going through ZVMatrix_Rotate gives both forms the same treatment of an unknown order and of
    // a null matrix.
    return ZVMatrix_Rotate(mat, angles.X, angles.Y, angles.Z, order);
}

ZV_API ZVResult ZV_CALL ZVMatrix_RotateAxis(ZVMatrix* mat, const ZVVector3* axis, float radian)
{
    if (AnyNull(axis)) {
        return ZV_ERR_ARGUMENT;
    }
    const Vector3 direction = Load(axis);
    return Update(mat, [&](Matrix& m) { m.RotateAxis(direction, radian); });
}

ZV_API ZVResult ZV_CALL ZVMatrix_RotateQuaternion(ZVMatrix* mat, const ZVQuaternion* qua)
{
    if (AnyNull(qua)) {
        return ZV_ERR_ARGUMENT;
    }
    const Quaternion rotation = Load(qua);
    return Update(mat, [&](Matrix& m) { m.RotateQuaternion(rotation); });
}

ZV_API ZVResult ZV_CALL ZVMatrix_Scale(ZVMatrix* mat, float xyz)
{
    return Update(mat, [&](Matrix& m) { m.Scale(xyz, xyz, xyz); });
}

ZV_API ZVResult ZV_CALL ZVMatrix_ScaleXYZ(ZVMatrix* mat, float x, float y, float z)
{
    return Update(mat, [&](Matrix& m) { m.Scale(x, y, z); });
}

ZV_API ZVResult ZV_CALL ZVMatrix_ScaleVec3(ZVMatrix* mat, const ZVVector3* vec)
{
    if (AnyNull(vec)) {
        return ZV_ERR_ARGUMENT;
    }
    const Vector3 factors = Load(vec);
    return Update(mat, [&](Matrix& m) { m.Scale(factors); });
}

ZV_API ZVResult ZV_CALL ZVMatrix_Multiply(const ZVMatrix* mat1, const ZVMatrix* mat2, ZVMatrix* outMat)
{
    if (AnyNull(mat1, mat2)) {
        return ZV_ERR_ARGUMENT;
    }
    // The product is complete before Produce stores it, so outMat may be the same structure as
    // mat1 or mat2.
    return Produce(outMat, Matrix::Multiply(Load(mat1), Load(mat2)));
}

// Straight from the caller's floats to the caller's floats: the C structure
// has the matrix's layout.
ZV_API ZVResult ZV_CALL ZVMatrix_Inverse(const ZVMatrix* mat, ZVMatrix* outMat)
{
    // Both pointers are tested here because the output is written directly, without Produce.
    if (AnyNull(mat, outMat)) {
        return ZV_ERR_ARGUMENT;
    }
    // No copy stands between input and output, so passing one matrix for both relies on
    // InvertMatrixElements reading its source before overwriting it. When it reports failure the
    // output becomes the identity and the call still returns ZV_OK: a matrix scaled by (1, 1, 0)
    // has determinant 0 and no inverse, and the caller cannot tell this from the code.
    if (!detail::InvertMatrixElements(&mat->m11, &outMat->m11)) {
        Store(outMat, Matrix::Identity);
    }
    return ZV_OK;
}

ZV_API ZVResult ZV_CALL ZVMatrix_Transpose(const ZVMatrix* mat, ZVMatrix* outMat)
{
    if (AnyNull(mat)) {
        return ZV_ERR_ARGUMENT;
    }
    return Produce(outMat, Matrix::Transpose(Load(mat)));
}

ZV_API ZVResult ZV_CALL ZVMatrix_ViewTransformLH(const ZVVector3* eye, const ZVVector3* target, const ZVVector3* up,
                                                 ZVMatrix* outMat)
{
    // The output is left out of this test because Produce checks it.
    if (AnyNull(eye, target, up)) {
        return ZV_ERR_ARGUMENT;
    }
    return Produce(outMat, Matrix::LookAtLH(Load(eye), Load(target), Load(up)));
}

ZV_API ZVResult ZV_CALL ZVMatrix_ViewTransformRH(const ZVVector3* eye, const ZVVector3* target, const ZVVector3* up,
                                                 ZVMatrix* outMat)
{
    if (AnyNull(eye, target, up)) {
        return ZV_ERR_ARGUMENT;
    }
    return Produce(outMat, Matrix::LookAtRH(Load(eye), Load(target), Load(up)));
}

ZV_API ZVResult ZV_CALL ZVMatrix_PerspectiveFovLH(float fovY, float aspect, float nearZ, float farZ, ZVMatrix* outMat)
{
    // There are no input pointers, so the null test in Produce is the only check made.
    return Produce(outMat, Matrix::PerspectiveFovLH(fovY, aspect, nearZ, farZ));
}

ZV_API ZVResult ZV_CALL ZVMatrix_PerspectiveFovRH(float fovY, float aspect, float nearZ, float farZ, ZVMatrix* outMat)
{
    return Produce(outMat, Matrix::PerspectiveFovRH(fovY, aspect, nearZ, farZ));
}

ZV_API ZVResult ZV_CALL ZVMatrix_OrthoLH(float width, float height, float nearZ, float farZ, ZVMatrix* outMat)
{
    return Produce(outMat, Matrix::OrthoLH(width, height, nearZ, farZ));
}

ZV_API ZVResult ZV_CALL ZVMatrix_OrthoRH(float width, float height, float nearZ, float farZ, ZVMatrix* outMat)
{
    return Produce(outMat, Matrix::OrthoRH(width, height, nearZ, farZ));
}

ZV_API ZVResult ZV_CALL ZVMatrix_GetRight(const ZVMatrix* mat, ZVVector3* outVec)
{
    // The member pointer selects the row, which is copied as it stands without normalising: for
    // the identity scaled by 2, the result has length 2.
    return GetRow(mat, outVec, &Matrix::GetRight);
}

ZV_API ZVResult ZV_CALL ZVMatrix_GetUp(const ZVMatrix* mat, ZVVector3* outVec)
{
    return GetRow(mat, outVec, &Matrix::GetUp);
}

ZV_API ZVResult ZV_CALL ZVMatrix_GetFront(const ZVMatrix* mat, ZVVector3* outVec)
{
    return GetRow(mat, outVec, &Matrix::GetFront);
}

ZV_API ZVResult ZV_CALL ZVMatrix_GetPosition(const ZVMatrix* mat, ZVVector3* outVec)
{
    // Identity followed by a translation of (1, 2, 3) gives back (1, 2, 3).
    return GetRow(mat, outVec, &Matrix::GetPosition);
}

ZV_API ZVResult ZV_CALL ZVMatrix_GetEulerAngles(const ZVMatrix* mat, ZVVector3* outVec)
{
    if (AnyNull(mat, outVec)) {
        return ZV_ERR_ARGUMENT;
    }
    // The order is fixed, so angles read here rebuild the same rotation only when they are applied
    // in ZXY order again.
    Store(outVec, Load(mat).ToEulerAngles(RotationOrder::ZXY));
    return ZV_OK;
}

ZV_API ZVResult ZV_CALL ZVMatrix_Decompose(const ZVMatrix* mat, ZVVector3* outScale, ZVQuaternion* outRotation,
                                           ZVVector3* outTranslation)
{
    // The three outputs are optional, so a null one is no error and only the source matrix is
    // required.
    if (AnyNull(mat)) {
        return ZV_ERR_ARGUMENT;
    }
    Vector3 scale;
    Quaternion rotation;
    Vector3 translation;
    // Decomposes into locals so that all three parts have a target whichever outputs the caller
    // left out.
    Load(mat).Decompose(&scale, &rotation, &translation);
    if (outScale != nullptr) {
        Store(outScale, scale);
    }
    if (outRotation != nullptr) {
        Store(outRotation, rotation);
    }
    if (outTranslation != nullptr) {
        Store(outTranslation, translation);
    }
    return ZV_OK;
}

ZV_API ZVResult ZV_CALL ZVMatrix_TranslateD(ZVMatrix* mat, double x, double y, double z)
{
    // Narrowing rounds to the nearest float, so large offsets lose detail: 16777217.0 arrives as
    // 16777216.
    return ZVMatrix_Translate(mat, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

ZV_API ZVResult ZV_CALL ZVMatrix_RotateXD(ZVMatrix* mat, double radian)
{
    return ZVMatrix_RotateX(mat, static_cast<float>(radian));
}

ZV_API ZVResult ZV_CALL ZVMatrix_RotateYD(ZVMatrix* mat, double radian)
{
    return ZVMatrix_RotateY(mat, static_cast<float>(radian));
}

ZV_API ZVResult ZV_CALL ZVMatrix_RotateZD(ZVMatrix* mat, double radian)
{
    return ZVMatrix_RotateZ(mat, static_cast<float>(radian));
}

ZV_API ZVResult ZV_CALL ZVMatrix_RotateD(ZVMatrix* mat, double x, double y, double z, int order)
{
    // The order passes through untouched, and an unknown one leaves the matrix as it is, just as
    // in the float form.
    return ZVMatrix_Rotate(mat, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), order);
}

ZV_API ZVResult ZV_CALL ZVMatrix_RotateAxisD(ZVMatrix* mat, const ZVVector3* axis, double radian)
{
    // The axis pointer is not read here; the float form tests it for null.
    return ZVMatrix_RotateAxis(mat, axis, static_cast<float>(radian));
}

ZV_API ZVResult ZV_CALL ZVMatrix_ScaleD(ZVMatrix* mat, double xyz)
{
    return ZVMatrix_Scale(mat, static_cast<float>(xyz));
}

ZV_API ZVResult ZV_CALL ZVMatrix_ScaleXYZD(ZVMatrix* mat, double x, double y, double z)
{
    return ZVMatrix_ScaleXYZ(mat, static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
}

}  // extern "C"
