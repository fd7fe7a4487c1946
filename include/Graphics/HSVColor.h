#pragma once

#include "Graphics/Color.h"
#include "Graphics/ColorF.h"

#include <cstdint>

namespace zv {

// An integer hue-saturation-value colour: hue in degrees (0 to 359),
// saturation, value and alpha in 0 to 255.
struct HSVColor
{
    constexpr HSVColor() = default;
    constexpr HSVColor(uint32_t h, uint32_t s, uint32_t v, uint32_t a) : h(h), s(s), v(v), a(a) {}

    // Integer conversion with truncating division; a hue of 360 or more
    // gives black with the colour's alpha.
    Color ToColor() const;
    ColorF ToColorF() const { return ColorF(ToColor()); }

    uint32_t h = 0;
    uint32_t s = 0;
    uint32_t v = 0;
    uint32_t a = 0;
};

}  // namespace zv
