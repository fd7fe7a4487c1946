#pragma once

#include "Graphics/Brush/Brush.h"
#include "Graphics/Color.h"
#include "Graphics/ColorF.h"

namespace zv {

// A solid colour fill.
class ColorBrush : public Brush
{
public:
    static constexpr int32_t TypeNumber = 1;

    // Through the byte-to-float table.
    explicit ColorBrush(const Color& color);
    explicit ColorBrush(const ColorF& color);
    ColorBrush(float r, float g, float b, float a);

    const ColorF& GetColor() const { return mColor; }
    int32_t GetType() const override { return TypeNumber; }

    // Made at program start and never deleted, whatever their holders
    // release: other statics may still use them while the program ends.
    static ColorBrush* const White;
    static ColorBrush* const Black;
    static ColorBrush* const Gray;
    static ColorBrush* const Red;
    static ColorBrush* const Green;
    static ColorBrush* const Blue;
    static ColorBrush* const DimGray;

private:
    ColorF mColor;
};

}  // namespace zv
