#pragma once

namespace zv {

// Scalar helpers shared by the vector types, the audio fades and the
// bitmap colour code.
class Math
{
public:
    Math() = delete;

    static float Clamp(float value, float minValue, float maxValue);
    static float Lerp(float start, float end, float t);
    static float Hermite(float start, float startTangent, float end, float endTangent, float t);
    static float CatmullRom(float before, float start, float end, float after, float t);

    // True when a and b differ by less than FLT_EPSILON.
    static bool NearEqual(float a, float b);

    // Smallest power of two >= value, at least 2; 0 when it does not fit.
    static unsigned int NextPow2(unsigned int value);

    static bool IsNaN(float value);
    static bool IsNaN(double value);
    static bool IsInf(float value);
    static bool IsInf(double value);
    static bool IsNaNOrInf(float value);
};

}  // namespace zv
