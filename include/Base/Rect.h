#pragma once

#include "Base/Point.h"
#include "Base/Size.h"

namespace zv {

// An integer rectangle: the top-left corner and a size. A negative width or
// height is what clipping leaves of rectangles that do not meet.
struct Rect
{
    constexpr Rect() = default;
    constexpr Rect(int x, int y, int width, int height) : x(x), y(y), width(width), height(height) {}
    constexpr Rect(const Point& position, const Size& size)
        : x(position.x), y(position.y), width(size.width), height(size.height)
    {
    }

    constexpr int GetLeft() const { return x; }
    constexpr int GetTop() const { return y; }
    constexpr int GetRight() const { return x + width; }
    constexpr int GetBottom() const { return y + height; }
    constexpr Point GetPosition() const { return Point(x, y); }
    constexpr Size GetSize() const { return Size(width, height); }
    constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }

    // Intersection with `other`: left and top become the larger, right and
    // bottom the smaller, so apart rectangles give a negative extent.
    constexpr void Clip(const Rect& other)
    {
        const int left = x > other.x ? x : other.x;
        const int top = y > other.y ? y : other.y;
        const int right = GetRight() < other.GetRight() ? GetRight() : other.GetRight();
        const int bottom = GetBottom() < other.GetBottom() ? GetBottom() : other.GetBottom();
        x = left;
        y = top;
        width = right - left;
        height = bottom - top;
    }

    constexpr bool operator==(const Rect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    constexpr bool operator!=(const Rect& other) const { return !(*this == other); }

    static const Rect Zero;
    // (0, 0, -1, -1): the whole texture, or a rectangle not set.
    static const Rect Whole;

    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

inline const Rect Rect::Zero{};
inline const Rect Rect::Whole{0, 0, -1, -1};

}  // namespace zv
