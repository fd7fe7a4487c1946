/*
 * Compares the exported C math functions with the engine's own math classes, mostly bit for bit,
 * so that the C layer can add no rounding or reordering of its own. Inputs go in as C structs, the
 * same numbers go through the zv classes, and the raw bytes of both results are compared. One
 * table-driven test covers null pointers; the others also fix results for degenerate input, such
 * as zero vectors and an unknown rotation order.
 */
#include "ZarvecC.h"

#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Math/Vector3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

// Compares raw bytes instead of values, so 0.0 and -0.0 differ, while two NaNs with the same bits
// are equal. A failure tells only that the bytes differ, not which field.
template<typename A, typename B>
void ExpectSameBits(const A& a, const B& b)
{
    // Only the size is checked at compile time; a different field order would show up as a failed
    // comparison.
    static_assert(sizeof(A) == sizeof(B), "same layout");
    EXPECT_EQ(0, std::memcmp(&a, &b, sizeof(A)));
}

// Copies the bytes across because the two matrix types are unrelated to the compiler. Their sizes
// are held equal by the assertion in ExpectSameBits, which this file uses on the same pair.
ZVMatrix FromEngine(const zv::Matrix& m)
{
    ZVMatrix result;
    std::memcpy(&result, &m, sizeof(result));
    return result;
}

TEST(MathExports, EveryNullPointerIsAnArgumentError)
{
    ZVVector2 v2 = {1, 2};
    ZVVector3 v3 = {1, 2, 3};
    ZVVector4 v4 = {};
    ZVQuaternion q = {0, 0, 0, 1};
    ZVMatrix m = FromEngine(zv::Matrix::Identity);
    float f = 0;
    double d = 0;
    // Each entry passes exactly one null and otherwise usable arguments, so the null is the only
    // reason to refuse. The lambdas capture the locals by reference and must therefore run inside
    // this test. The name in each pair identifies the failing call in the output.
    const std::vector<std::pair<std::string, std::function<ZVResult()>>> calls = {
        {"Vector2_Set", [] { return ZVVector2_Set(nullptr, 1, 2); }},
        {"Vector2_GetLength", [&] { return ZVVector2_GetLength(&v2, nullptr); }},
        {"Vector2_GetLengthD", [&] { return ZVVector2_GetLengthD(nullptr, &d); }},
        {"Vector2_Normalize", [&] { return ZVVector2_Normalize(&v2, nullptr); }},
        {"Vector3_SetVZ", [&] { return ZVVector3_SetVZ(&v3, nullptr, 1); }},
        {"Vector3_GetLength", [&] { return ZVVector3_GetLength(&v3, nullptr); }},
        {"Vector3_Dot", [&] { return ZVVector3_Dot(&v3, nullptr, &f); }},
        {"Vector3_DotD", [&] { return ZVVector3_DotD(&v3, &v3, nullptr); }},
        {"Vector3_Cross", [&] { return ZVVector3_Cross(nullptr, &v3, &v3); }},
        {"Vector3_CatmullRom", [&] { return ZVVector3_CatmullRom(&v3, &v3, nullptr, &v3, 0.5f, &v3); }},
        {"Vector3_Transform", [&] { return ZVVector3_Transform(&v3, nullptr, &v4); }},
        {"Vector3_TransformCoord", [&] { return ZVVector3_TransformCoord(&v3, &m, nullptr); }},
        {"Vector4_Set", [] { return ZVVector4_Set(nullptr, 1, 2, 3, 4); }},
        {"Matrix_Identity", [] { return ZVMatrix_Identity(nullptr); }},
        {"Matrix_TranslateVec3", [&] { return ZVMatrix_TranslateVec3(&m, nullptr); }},
        {"Matrix_RotateVec3", [&] { return ZVMatrix_RotateVec3(&m, nullptr, 0); }},
        {"Matrix_RotateQuaternion", [&] { return ZVMatrix_RotateQuaternion(&m, nullptr); }},
        {"Matrix_Multiply in", [&] { return ZVMatrix_Multiply(nullptr, &m, &m); }},
        {"Matrix_Multiply out", [&] { return ZVMatrix_Multiply(&m, &m, nullptr); }},
        {"Matrix_Inverse", [&] { return ZVMatrix_Inverse(nullptr, &m); }},
        {"Matrix_ViewTransformLH", [&] { return ZVMatrix_ViewTransformLH(&v3, nullptr, &v3, &m); }},
        {"Matrix_PerspectiveFovRH", [] { return ZVMatrix_PerspectiveFovRH(1, 1, 1, 10, nullptr); }},
        {"Matrix_GetPosition", [&] { return ZVMatrix_GetPosition(&m, nullptr); }},
        {"Matrix_GetEulerAngles", [&] { return ZVMatrix_GetEulerAngles(nullptr, &v3); }},
        {"Matrix_Decompose", [&] { return ZVMatrix_Decompose(nullptr, &v3, &q, &v3); }},
        {"Matrix_RotateAxisD", [&] { return ZVMatrix_RotateAxisD(&m, nullptr, 1.0); }},
        {"Quaternion_RotationAxis", [&] { return ZVQuaternion_RotationAxis(nullptr, 1, &q); }},
        {"Quaternion_RotationMatrix", [&] { return ZVQuaternion_RotationMatrix(&m, nullptr); }},
        {"Quaternion_Multiply", [&] { return ZVQuaternion_Multiply(&q, nullptr, &q); }},
        {"Quaternion_SlerpD", [&] { return ZVQuaternion_SlerpD(&q, &q, 0.5f, nullptr); }},
    };
    for (const auto& call : calls) {
        EXPECT_EQ(ZV_ERR_ARGUMENT, call.second()) << call.first;
    }
    // The matrix is the output of several refused calls, such as Matrix_Inverse with a null
    // source, so it would show a write made before the check.
    ExpectSameBits(zv::Matrix::Identity, m);  // nothing was written
}

TEST(MathExports, VectorResultsMatchTheMathLibrary)
{
    ZVVector2 zero2 = {0, 0};
    // Starts at 9 so that the zeros expected below must have been written by the call.
    ZVVector2 normal2 = {9, 9};
    EXPECT_EQ(ZV_OK, ZVVector2_Normalize(&zero2, &normal2));
    EXPECT_EQ(0.0f, normal2.X);
    EXPECT_EQ(0.0f, normal2.Y);

    ZVVector3 zero3 = {0, 0, 0};
    ZVVector3 normal3 = {};
    EXPECT_EQ(ZV_OK, ZVVector3_Normalize(&zero3, &normal3));
    // Unlike the two-component form, this one yields NaN for a zero vector and still returns
    // ZV_OK, so the result code does not reveal the degenerate input.
    EXPECT_TRUE(std::isnan(normal3.X));

    const ZVVector3 a = {1, 2, 3};
    const ZVVector3 b = {-4, 0.5f, 2};
    ZVVector3 cross = {};
    ASSERT_EQ(ZV_OK, ZVVector3_Cross(&a, &b, &cross));
    // By hand: (2*2 - 3*0.5, 3*-4 - 1*2, 1*0.5 - 2*-4) = (2.5, -14, 8.5).
    ExpectSameBits(zv::Vector3::Cross(zv::Vector3(1, 2, 3), zv::Vector3(-4, 0.5f, 2)), cross);

    float dot = 0;
    double dotD = 0;
    ASSERT_EQ(ZV_OK, ZVVector3_Dot(&a, &b, &dot));
    ASSERT_EQ(ZV_OK, ZVVector3_DotD(&a, &b, &dotD));
    // Every float converts exactly to double, so the two can be compared without a tolerance. Here
    // both are -4 + 1 + 6 = 3.
    EXPECT_EQ(static_cast<double>(dot), dotD);

    ZVVector3 lerp = {}, lerpD = {};
    ASSERT_EQ(ZV_OK, ZVVector3_Lerp(&a, &b, 0.25f, &lerp));
    // The weight 0.25 is exact in both float and double, so the two forms start from the same
    // number and must agree to the bit.
    ASSERT_EQ(ZV_OK, ZVVector3_LerpD(&a, &b, 0.25, &lerpD));
    ExpectSameBits(lerp, lerpD);
}

TEST(MathExports, MatrixResultsMatchTheMathLibrary)
{
    ZVMatrix m;
    // The matrix has no initial value, and the translation is applied to what it already holds, so
    // the identity has to come first.
    ASSERT_EQ(ZV_OK, ZVMatrix_Identity(&m));
    ASSERT_EQ(ZV_OK, ZVMatrix_Translate(&m, 1, 2, 3));
    ZVVector3 position = {};
    ASSERT_EQ(ZV_OK, ZVMatrix_GetPosition(&m, &position));
    EXPECT_EQ(1.0f, position.X);
    EXPECT_EQ(2.0f, position.Y);
    EXPECT_EQ(3.0f, position.Z);

    const zv::Matrix euler = zv::Matrix::RotationEulerAngles(0.1f, 0.2f, 0.3f, zv::RotationOrder::ZXY);
    const ZVMatrix eulerC = FromEngine(euler);
    ZVVector3 angles = {};
    ASSERT_EQ(ZV_OK, ZVMatrix_GetEulerAngles(&eulerC, &angles));
    // The angles are recovered from the rotation's elements, which brings rounding, hence a
    // tolerance here instead of a bit comparison.
    EXPECT_NEAR(0.1f, angles.X, 1e-5f);
    EXPECT_NEAR(0.2f, angles.Y, 1e-5f);
    EXPECT_NEAR(0.3f, angles.Z, 1e-5f);

    ZVMatrix rotated = FromEngine(zv::Matrix::Identity);
    // The order argument 2 has to select the same rotation as RotationOrder::ZXY. The expected
    // value includes the product with the identity, since the call multiplies onto the existing
    // matrix.
    ASSERT_EQ(ZV_OK, ZVMatrix_Rotate(&rotated, 0.1f, 0.2f, 0.3f, 2));
    ExpectSameBits(zv::Matrix::Multiply(zv::Matrix::Identity, euler), rotated);

    // An unknown order leaves the matrix as it was.
    ZVMatrix unchanged = eulerC;
    // The unknown order is not reported: the call still returns ZV_OK, so only the unchanged
    // matrix shows that nothing was applied.
    EXPECT_EQ(ZV_OK, ZVMatrix_Rotate(&unchanged, 1, 1, 1, 7));
    ExpectSameBits(eulerC, unchanged);

    // All three outputs are optional here, whereas a null source matrix is an argument error.
    EXPECT_EQ(ZV_OK, ZVMatrix_Decompose(&eulerC, nullptr, nullptr, nullptr));

    ZVMatrix product = {};
    ASSERT_EQ(ZV_OK, ZVMatrix_Multiply(&eulerC, &m, &product));
    // The matrix m still holds the translation by (1, 2, 3). Operand order matters: swapping the
    // rotation and the translation would give another product.
    ExpectSameBits(zv::Matrix::Multiply(euler, zv::Matrix::Translation(1, 2, 3)), product);
}

TEST(MathExports, QuaternionDoubleFormsForwardUnchanged)
{
    ZVQuaternion q1 = {}, q2 = {}, slerp = {}, slerpD = {};
    ASSERT_EQ(ZV_OK, ZVQuaternion_RotationYawPitchRoll(0.5f, 0.1f, -0.2f, &q1));
    ASSERT_EQ(ZV_OK, ZVQuaternion_RotationYawPitchRollD(-1.0f, 0.3f, 0.7f, &q2));
    ASSERT_EQ(ZV_OK, ZVQuaternion_Slerp(&q1, &q2, 0.25f, &slerp));
    // As 0.25 is exact in either precision, any difference in the bits would come from the double
    // form itself.
    ASSERT_EQ(ZV_OK, ZVQuaternion_SlerpD(&q1, &q2, 0.25f, &slerpD));
    ExpectSameBits(slerp, slerpD);
    ExpectSameBits(zv::Quaternion::RotationYawPitchRoll(0.5f, 0.1f, -0.2f), q1);

    ZVQuaternion conjugate = {};
    ASSERT_EQ(ZV_OK, ZVQuaternion_Conjugate(&q1, &conjugate));
    // Negation is exact in floating point, so equality needs no tolerance.
    EXPECT_EQ(-q1.X, conjugate.X);
    EXPECT_EQ(q1.W, conjugate.W);
}

}  // namespace
