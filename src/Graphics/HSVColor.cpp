#include "Graphics/HSVColor.h"

namespace zv {
namespace {

uint8_t Byte(uint32_t value)
{
    return static_cast<uint8_t>(value);
}

}  // namespace

Color HSVColor::ToColor() const
{
    if (s == 0) {
        return Color(Byte(v), Byte(v), Byte(v), Byte(a));
    }
    const uint32_t f = (h * 6) % 360;
    const uint32_t p = (255 - s) * v / 255;
    const uint32_t q = (255 - s * f / 360) * v / 255;
    const uint32_t t = (255 - (360 - f) * s / 360) * v / 255;
    // The channels of each sextant of the hue circle, as (red, green, blue).
    const uint32_t sextants[6][3] = {{v, t, p}, {q, v, p}, {p, v, t}, {p, q, v}, {t, p, v}, {v, p, q}};
    const uint32_t sextant = h / 60;
    if (sextant >= 6) {
        return Color(0, 0, 0, Byte(a));
    }
    const uint32_t* rgb = sextants[sextant];
    return Color(Byte(rgb[0]), Byte(rgb[1]), Byte(rgb[2]), Byte(a));
}

}  // namespace zv
