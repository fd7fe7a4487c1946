#pragma once

#include "Base/PointF.h"
#include "Base/SizeF.h"

namespace zv {

// A float rectangle: the top-left corner and a size.
struct RectF
{
    constexpr RectF() = default;
    constexpr RectF(float x, float y, float width, float height) : x(x), y(y), width(width), height(height) {}
    constexpr RectF(const PointF& position, const SizeF& size)
        : x(position.x), y(position.y), width(size.width), height(size.height)
    {
    }

    constexpr float GetLeft() const { return x; }
    constexpr float GetTop() const { return y; }
    constexpr float GetRight() const { return x + width; }
    constexpr float GetBottom() const { return y + height; }
    constexpr PointF GetPosition() const { return PointF(x, y); }
    constexpr SizeF GetSize() const { return SizeF(width, height); }

    // The hit test: a negative extent contains nothing; otherwise both
    // edges belong to the rectangle.
    constexpr bool Contains(const PointF& point) const { return Contains(point.x, point.y); }
    constexpr bool Contains(float px, float py) const
    {
        return width >= 0.0f && height >= 0.0f && x <= px && px <= x + width && y <= py && py <= y + height;
    }

    constexpr bool operator==(const RectF& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    constexpr bool operator!=(const RectF& other) const { return !(*this == other); }

    static const RectF Zero;
    // (0, 0, -1, -1): the whole texture, or a rectangle not set.
    static const RectF Whole;

    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

inline const RectF RectF::Zero{};
inline const RectF RectF::Whole{0.0f, 0.0f, -1.0f, -1.0f};

}  // namespace zv
