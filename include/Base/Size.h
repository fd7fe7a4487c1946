/*
 * A width and height pair with exact equality; negative extents are kept as given, as when
 * Rect::GetSize reports the result of clipping rectangles that lie apart.
 */
#pragma once

namespace zv {

// An integer size in pixels.
struct Size
{
    constexpr Size() = default;
    constexpr Size(int width, int height) : width(width), height(height) {}

    constexpr bool operator==(const Size& other) const { return width == other.width && height == other.height; }
    constexpr bool operator!=(const Size& other) const { return !(*this == other); }

    static const Size Zero;

    int width = 0;
    int height = 0;
};

inline const Size Size::Zero{};

}  // namespace zv
