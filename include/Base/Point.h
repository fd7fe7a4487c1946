/*
 * A constexpr pair of int coordinates with exact equality; Zero is declared inside the struct and
 * defined after it, once the type is complete.
 */
#pragma once

namespace zv {

// An integer position in pixels.
struct Point
{
    constexpr Point() = default;
    constexpr Point(int x, int y) : x(x), y(y) {}

    constexpr bool operator==(const Point& other) const { return x == other.x && y == other.y; }
    constexpr bool operator!=(const Point& other) const { return !(*this == other); }

    static const Point Zero;

    int x = 0;
    int y = 0;
};

inline const Point Point::Zero{};

}  // namespace zv
