#pragma once

namespace zv {

// Widths of the four sides of a frame: margins and paddings of the UI.
struct ThicknessF
{
    constexpr ThicknessF() = default;
    constexpr explicit ThicknessF(float uniform) : left(uniform), top(uniform), right(uniform), bottom(uniform) {}
    constexpr ThicknessF(float left, float top, float right, float bottom)
        : left(left), top(top), right(right), bottom(bottom)
    {
    }

    constexpr bool operator==(const ThicknessF& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
    constexpr bool operator!=(const ThicknessF& other) const { return !(*this == other); }

    static const ThicknessF Zero;

    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

inline const ThicknessF ThicknessF::Zero{};

}  // namespace zv
