/*
 * Checks the scalar helpers of the math library against worked values, mostly through tables of
 * small Case rows that a loop feeds to one function. The first test checks how the build evaluates
 * float expressions, which the exact comparisons in the later tests lean on. The tests share no
 * state, so they can run in any order.
 */
#include "Math/Math.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace {

using zv::Math;

// The 32-bit Windows build must round every float operation to float, as
// the 64-bit build does, or the two targets give different results.
TEST(MathTest, FloatExpressionsAreEvaluatedInFloat)
{
    // Zero means that each operation is evaluated in the range and precision of its own type, so
    // no float result is held as a double on the way.
    EXPECT_EQ(FLT_EVAL_METHOD, 0);
    // With wider intermediates the product would not overflow.
    volatile float a = 1e30f;
    volatile float b = 1e30f;
    // In float, 1e30 * 1e30 overflows to infinity and the division leaves it infinite; in double
    // the product would be 1e60 and the result a finite 1e30. The volatile operands keep the
    // compiler from folding the expression.
    const float r = (a * b) / b;
    EXPECT_TRUE(std::isinf(r));
}

// The reversed ranges pin down the order of the two tests. For 1 with bounds 5 and 2, the value is
// not above 2 but is below 5, so the result is 5; raising to the minimum and then capping at the
// maximum would give 2.
TEST(MathTest, ClampTestsMaximumFirst)
{
    struct Case
    {
        float value, minValue, maxValue, expected;
    };
    const Case cases[] = {
        {5.0f, 0.0f, 10.0f, 5.0f},
        {-1.0f, 0.0f, 10.0f, 0.0f},
        {11.0f, 0.0f, 10.0f, 10.0f},
        {0.0f, 0.0f, 10.0f, 0.0f},
        {10.0f, 0.0f, 10.0f, 10.0f},
        // min above max: values above max become max, below min become min
        {7.0f, 5.0f, 2.0f, 2.0f},
        {1.0f, 5.0f, 2.0f, 5.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Math::Clamp(c.value, c.minValue, c.maxValue), c.expected)
            << c.value << " in [" << c.minValue << ", " << c.maxValue << "]";
    }
}

TEST(MathTest, LerpInterpolatesAndExtrapolates)
{
    EXPECT_FLOAT_EQ(Math::Lerp(2.0f, 6.0f, 0.0f), 2.0f);
    EXPECT_FLOAT_EQ(Math::Lerp(2.0f, 6.0f, 1.0f), 6.0f);
    EXPECT_FLOAT_EQ(Math::Lerp(2.0f, 6.0f, 0.25f), 3.0f);
    // The factor is not clamped to 0..1: 2 + (6 - 2) * 1.5 = 8, and -0.5 gives 0 in the same way.
    EXPECT_FLOAT_EQ(Math::Lerp(2.0f, 6.0f, 1.5f), 8.0f);
    EXPECT_FLOAT_EQ(Math::Lerp(2.0f, 6.0f, -0.5f), 0.0f);
}

TEST(MathTest, HermiteAndCatmullRomPassThroughTheirEnds)
{
    struct Case
    {
        float a, b, c, d;
    };
    const Case cases[] = {{0.0f, 1.0f, 2.0f, 3.0f}, {-4.0f, 2.5f, 7.0f, -1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
    for (const Case& k : cases) {
        // Hermite takes start value, start tangent, end value, end tangent, so it runs from a to
        // c, while CatmullRom runs between its two middle points, b and c.
        EXPECT_FLOAT_EQ(Math::Hermite(k.a, k.b, k.c, k.d, 0.0f), k.a);
        EXPECT_NEAR(Math::Hermite(k.a, k.b, k.c, k.d, 1.0f), k.c, 1e-5f);
        EXPECT_FLOAT_EQ(Math::CatmullRom(k.a, k.b, k.c, k.d, 0.0f), k.b);
        EXPECT_NEAR(Math::CatmullRom(k.a, k.b, k.c, k.d, 1.0f), k.c, 1e-5f);
    }
}

TEST(MathTest, HermiteAndCatmullRomShapes)
{
    // Zero tangents: the smoothstep curve 3t² - 2t³.
    EXPECT_FLOAT_EQ(Math::Hermite(0.0f, 0.0f, 1.0f, 0.0f, 0.5f), 0.5f);
    EXPECT_FLOAT_EQ(Math::Hermite(0.0f, 0.0f, 1.0f, 0.0f, 0.25f), 0.15625f);
    // The start tangent is the slope at t = 0.
    const float h = 1e-3f;
    // With these arguments the curve is 2t - t², so the quotient is 2 - h = 1.999, inside the
    // tolerance of 0.01.
    EXPECT_NEAR((Math::Hermite(0.0f, 2.0f, 1.0f, 0.0f, h) - 0.0f) / h, 2.0f, 1e-2f);
    // Evenly spaced points lie on a line, so Catmull-Rom follows it.
    EXPECT_FLOAT_EQ(Math::CatmullRom(0.0f, 1.0f, 2.0f, 3.0f, 0.5f), 1.5f);
    EXPECT_FLOAT_EQ(Math::CatmullRom(0.0f, 1.0f, 2.0f, 3.0f, 0.25f), 1.25f);
    // Catmull-Rom tangents are half the neighbours' difference.
    EXPECT_FLOAT_EQ(Math::CatmullRom(5.0f, 1.0f, 2.0f, -7.0f, 0.5f),
                    Math::Hermite(1.0f, (2.0f - 5.0f) * 0.5f, 2.0f, (-7.0f - 1.0f) * 0.5f, 0.5f));
}

// The difference must be strictly below FLT_EPSILON, an absolute bound that does not grow with the
// operands. Hence 1e30 and the next float above it are unequal. NaN is unequal even to itself,
// because comparisons with it are false.
TEST(MathTest, NearEqualUsesExclusiveEpsilon)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case
    {
        float a, b;
        bool expected;
    };
    const Case cases[] = {
        {1.0f, 1.0f + FLT_EPSILON, false},
        {1.0f + FLT_EPSILON, 1.0f, false},
        {1.0f, 1.0f + FLT_EPSILON * 0.5f, true},
        {0.0f, FLT_EPSILON * 0.99f, true},
        {0.0f, -FLT_EPSILON, false},
        {0.0f, 0.0f, true},
        {1000.0f, 1000.0f, true},
        {1e30f, 1e30f, true},
        {FLT_MAX, FLT_MAX, true},
        {-FLT_MAX, -FLT_MAX, true},
        {1e30f, std::nextafter(1e30f, 2e30f), false},
        {nan, nan, false},
        {nan, 0.0f, false},
        {0.0f, nan, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Math::NearEqual(c.a, c.b), c.expected) << c.a << " vs " << c.b;
    }
}

// Values round up to a power of two, with 2 as the lowest result, so 0 and 1 both give 2. Above
// 0x80000000 the next power would be 2 to the 32nd, which does not fit in 32 bits, and the
// expected result is 0.
TEST(MathTest, NextPow2)
{
    struct Case
    {
        unsigned int value, expected;
    };
    const Case cases[] = {
        {0u, 2u},          {1u, 2u},          {2u, 2u},          {3u, 4u},
        {5u, 8u},          {1023u, 1024u},    {1024u, 1024u},    {1025u, 2048u},
        {0x80000000u, 0x80000000u},           {0x80000001u, 0u}, {0xFFFFFFFFu, 0u},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Math::NextPow2(c.value), c.expected) << c.value;
    }
}

TEST(MathTest, NaNAndInfinityTests)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        float value;
        bool isNaN, isInf;
    };
    // FLT_MIN / 2 is a subnormal, which must count as an ordinary finite number.
    const Case cases[] = {
        {0.0f, false, false}, {-1.5f, false, false}, {FLT_MAX, false, false}, {-FLT_MAX, false, false},
        {FLT_MIN / 2.0f, false, false}, {inf, false, true}, {-inf, false, true}, {nan, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Math::IsNaN(c.value), c.isNaN) << c.value;
        EXPECT_EQ(Math::IsInf(c.value), c.isInf) << c.value;
        EXPECT_EQ(Math::IsNaNOrInf(c.value), c.isNaN || c.isInf) << c.value;
        EXPECT_EQ(Math::IsNaN(static_cast<double>(c.value)), c.isNaN) << c.value;
        EXPECT_EQ(Math::IsInf(static_cast<double>(c.value)), c.isInf) << c.value;
    }
    // Finite as a double can still overflow a float; the double form sees it as finite.
    EXPECT_FALSE(Math::IsInf(1e300));
}

}  // namespace
