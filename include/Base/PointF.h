/*
 * A pair of float coordinates compared exactly, without tolerance, so a point holding a NaN is
 * unequal even to itself.
 */
#pragma once

namespace zv {

struct PointF
{
    constexpr PointF() = default;
    constexpr PointF(float x, float y) : x(x), y(y) {}

    constexpr bool operator==(const PointF& other) const { return x == other.x && y == other.y; }
    constexpr bool operator!=(const PointF& other) const { return !(*this == other); }

    static const PointF Zero;

    float x = 0.0f;
    float y = 0.0f;
};

inline const PointF PointF::Zero{};

}  // namespace zv
