#pragma once

#include "Graphics/Color.h"
#include "Math/Vector4.h"

namespace zv {

// A colour of four float channels, nominally 0 to 1, laid out like a
// Vector4: the colour of brushes, sprites, vertices, materials and lights.
struct ColorF
{
    constexpr ColorF() = default;
    constexpr ColorF(float r, float g, float b, float a) : r(r), g(g), b(b), a(a) {}
    // Each channel through the byte-to-float table.
    explicit ColorF(const Color& color);
    constexpr ColorF(const ColorF& color, float alpha) : r(color.r), g(color.g), b(color.b), a(alpha) {}

    void Set(float red, float green, float blue, float alpha)
    {
        r = red;
        g = green;
        b = blue;
        a = alpha;
    }

    // Each channel times 255, truncated toward zero, low eight bits kept:
    // no clamping, so 1.5 gives 126.
    Color ToColor() const;
    Vector4 ToVector4() const { return Vector4(r, g, b, a); }
    void AddClamp(const ColorF& color);
    void MultiplyClamp(const ColorF& color);
    // c1 + (c2 - c1) * t per channel, unclamped.
    static ColorF Lerp(const ColorF& c1, const ColorF& c2, float t);

    constexpr bool operator==(const ColorF& other) const
    {
        return r == other.r && g == other.g && b == other.b && a == other.a;
    }
    constexpr bool operator!=(const ColorF& other) const { return !(*this == other); }

    // Not all of these match the byte colour of the same name: Green is full
    // green and DimGray is 0.25.
    static const ColorF Black;
    static const ColorF Blue;
    static const ColorF DimGray;
    static const ColorF Gray;
    static const ColorF Green;
    static const ColorF Red;
    static const ColorF Transparent;
    static const ColorF TransparentWhite;
    static const ColorF White;

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;
};

static_assert(sizeof(ColorF) == sizeof(Vector4), "a colour passes as a Vector4");

}  // namespace zv
