#pragma once

#include "Base/Point.h"
#include "Base/Size.h"

#include <cstdint>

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
    // In 64 bits: a rectangle may reach past INT_MAX (the whole-texture
    // value (0, 0, INT_MAX, INT_MAX) from anywhere but the origin does).
    constexpr int64_t GetRight() const { return static_cast<int64_t>(x) + width; }
    constexpr int64_t GetBottom() const { return static_cast<int64_t>(y) + height; }
    constexpr Point GetPosition() const { return Point(x, y); }
    constexpr Size GetSize() const { return Size(width, height); }
    constexpr bool IsEmpty() const { return width <= 0 || height <= 0; }

    // Intersection with `other`: left and top become the larger, right and
    // bottom the smaller, so apart rectangles give a negative extent. Edges
    // are added in 64 bits.
    constexpr void Clip(const Rect& other)
    {
        const int left = x > other.x ? x : other.x;
        const int top = y > other.y ? y : other.y;
        const int64_t right = GetRight() < other.GetRight() ? GetRight() : other.GetRight();
        const int64_t bottom = GetBottom() < other.GetBottom() ? GetBottom() : other.GetBottom();
        width = Saturate(right - left);
        height = Saturate(bottom - top);
        x = left;
        y = top;
    }

    constexpr bool operator==(const Rect& other) const
    {
        return x == other.x && y == other.y && width == other.width && height == other.height;
    }
    constexpr bool operator!=(const Rect& other) const { return !(*this == other); }

    // A 64-bit coordinate or extent held to the int range. An overlap never
    // exceeds INT_MAX, but the gap between crossed edges can lie below
    // INT_MIN: it stays INT_MIN, still empty.
    static constexpr int Saturate(int64_t value)
    {
        return value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : static_cast<int>(value);
    }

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
