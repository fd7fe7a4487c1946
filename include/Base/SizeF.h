#pragma once

#include <cmath>
#include <limits>

namespace zv {

// A float size; two NaNs stand for a size the owner works out itself.
struct SizeF
{
    constexpr SizeF() = default;
    constexpr SizeF(float width, float height) : width(width), height(height) {}

    bool IsAuto() const { return std::isnan(width) && std::isnan(height); }

    constexpr bool operator==(const SizeF& other) const { return width == other.width && height == other.height; }
    constexpr bool operator!=(const SizeF& other) const { return !(*this == other); }

    static const SizeF Zero;
    static const SizeF Auto;

    float width = 0.0f;
    float height = 0.0f;
};

inline const SizeF SizeF::Zero{};
inline const SizeF SizeF::Auto{std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()};

}  // namespace zv
