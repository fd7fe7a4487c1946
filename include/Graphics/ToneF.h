#pragma once

namespace zv {

// A colour tone of materials, text and drawing: red, green and blue offsets
// and a grey amount.
struct ToneF
{
    constexpr ToneF() = default;
    constexpr ToneF(float r, float g, float b, float gray) : r(r), g(g), b(b), gray(gray) {}

    // Adds field by field and clamps each field to [0, 1].
    void AddClamp(const ToneF& tone);

    constexpr bool operator==(const ToneF& other) const
    {
        return r == other.r && g == other.g && b == other.b && gray == other.gray;
    }
    constexpr bool operator!=(const ToneF& other) const { return !(*this == other); }

    static const ToneF Zero;

    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float gray = 0.0f;
};

}  // namespace zv
