#include "MathTestSupport.h"

#include "Math/Matrix.h"
#include "Math/Quaternion.h"
#include "Math/Vector3.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace {

using zv::Matrix;
using zv::Quaternion;
using zv::Vector3;

// Exact bit patterns of results that need only +, -, ×, ÷ and sqrt. IEEE
// single precision fixes each of them, so every target that rounds each
// step to float (x86-64, and 32-bit x86 with SSE2) gives these same bits;
// x87 extended-precision intermediates give different low bits.
void ExpectBits(const float* values, const std::uint32_t* expected, int count, const char* what)
{
    for (int i = 0; i < count; ++i) {
        std::uint32_t bits;
        std::memcpy(&bits, &values[i], sizeof bits);
        EXPECT_EQ(bits, expected[i]) << what << " element " << i << " = " << values[i];
    }
}

TEST(FloatConsistencyTest, InverseOfViewProjectionProduct)
{
    const Matrix view = Matrix::LookAtLH(Vector3(3, 4, -5), Vector3(-1, 0.5f, 2), Vector3::UnitY);
    const Matrix m = Matrix::Inverse(zvtest::SampleMatrix() * view * Matrix::OrthoLH(640, 480, 0.1f, 100));
    const float values[16] = {m.m11, m.m12, m.m13, m.m14, m.m21, m.m22, m.m23, m.m24,
                              m.m31, m.m32, m.m33, m.m34, m.m41, m.m42, m.m43, m.m44};
    const std::uint32_t expected[16] = {
        0x425a83b7u, 0xc29d0eacu, 0x423a5298u, 0x40f9bb1au, 0x427d15a0u, 0x3f46e540u, 0xc1cfe249u, 0xc1b34a47u,
        0xc125e3cdu, 0x420ba761u, 0x41bf2be1u, 0x40867667u, 0x3f8dcfb3u, 0xc004a520u, 0xc01a95f9u, 0xbdf95a1fu,
    };
    ExpectBits(values, expected, 16, "inverse");
}

TEST(FloatConsistencyTest, QuaternionFromMatrixAndUnproject)
{
    const Quaternion q = Quaternion::RotationMatrix(
        Matrix(0.36f, 0.48f, -0.8f, 0, -0.8f, 0.6f, 0, 0, 0.48f, 0.64f, 0.6f, 0, 0, 0, 0, 1));
    const float quaternion[4] = {q.X, q.Y, q.Z, q.W};
    const std::uint32_t expectedQuaternion[4] = {0xbe4cccccu, 0x3eccccccu, 0x3eccccccu, 0x3f4ccccdu};
    ExpectBits(quaternion, expectedQuaternion, 4, "quaternion");

    const Vector3 p = Vector3::Unproject(Vector3(100, 50, 0.25f), zvtest::SampleMatrix(), 0, 0, 640, 480, 0, 1);
    const float point[3] = {p.X, p.Y, p.Z};
    const std::uint32_t expectedPoint[3] = {0x3f5d7a04u, 0x402cda4bu, 0xc07c1386u};
    ExpectBits(point, expectedPoint, 3, "unprojected point");
}

}  // namespace
