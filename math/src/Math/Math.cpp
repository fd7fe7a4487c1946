/*
 * Stateless scalar helpers for clamping, curve interpolation and float classification; the NaN and
 * infinity tests build on one another.
 */
#include "Math/Math.h"

#include <cfloat>
#include <cmath>

namespace zv {

// The upper bound is tested first, so it wins if the bounds are swapped; NaN fails both tests and
// comes back unchanged.
float Math::Clamp(float value, float minValue, float maxValue)
{
    if (value > maxValue) {
        return maxValue;
    }
    if (value < minValue) {
        return minValue;
    }
    return value;
}

float Math::Lerp(float start, float end, float t)
{
    return (end - start) * t + start;
}

float Math::Hermite(float start, float startTangent, float end, float endTangent, float t)
{
    const float s = start;
    const float e = end;
    const float ts = startTangent;
    const float te = endTangent;
    return (((2.0f * (s - e) + (ts + te)) * t + (3.0f * (e - s) - 2.0f * ts - te)) * t + ts) * t + s;
}

// Hermite curve from start to end whose tangents m and n are half the span between the
// neighbouring points.
float Math::CatmullRom(float before, float start, float end, float after, float t)
{
    const float m = (end - before) * 0.5f;
    const float n = (after - start) * 0.5f;
    const float t2 = t * t;
    const float t3 = t2 * t;
    return (2.0f * start - 2.0f * end + m + n) * t3 + (-3.0f * start + 3.0f * end - 2.0f * m - n) * t2 + m * t +
           start;
}

bool Math::NearEqual(float a, float b)
{
    // The distance form keeps NearEqual(x, x) true for large x, where
    // b ± FLT_EPSILON would round back to b.
    return std::fabs(a - b) < FLT_EPSILON;
}

// Doubling starts at 2, so 0 and 1 give 2, 5 gives 8 and 8 stays 8. Once the top bit is shifted
// out, r is 0, which ends the loop and is returned.
unsigned int Math::NextPow2(unsigned int value)
{
    unsigned int r = 1;
    do {
        r <<= 1;
    } while (r < value && r != 0);
    return r;
}

bool Math::IsNaN(float value)
{
    return std::isnan(static_cast<double>(value));
}

bool Math::IsNaN(double value)
{
    return std::isnan(value);
}

bool Math::IsInf(float value)
{
    return IsInf(static_cast<double>(value));
}

bool Math::IsInf(double value)
{
    return !std::isnan(value) && !std::isfinite(value);
}

bool Math::IsNaNOrInf(float value)
{
    return IsNaN(value) || IsInf(value);
}

}  // namespace zv
