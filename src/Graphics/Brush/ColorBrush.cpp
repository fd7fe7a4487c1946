#include "Graphics/Brush/ColorBrush.h"

#include "Base/Atomic.h"

#include <new>

namespace zv {

namespace {

// A brush published through a static pointer: it counts references of its
// own and never deletes itself, so a holder that releases once too often,
// or a static destroyed after it, cannot free it.
class StaticColorBrush final : public ColorBrush
{
public:
    StaticColorBrush(float r, float g, float b, float a) : ColorBrush(r, g, b, a) {}

    int32_t GetReferenceCount() const override { return mCount.Get(); }
    int32_t AddRef() override { return mCount.Increment(); }
    int32_t Release() override
    {
        // The count never falls below the one the static pointer holds.
        const int32_t count = mCount.Decrement();
        if (count < 1) {
            return mCount.Increment();
        }
        return count;
    }

private:
    Atomic mCount{1};
};

ColorBrush* MakeStatic(float r, float g, float b, float a)
{
    // Deliberately never destroyed; the static pointer keeps it reachable.
    return new StaticColorBrush(r, g, b, a);
}

}  // namespace

ColorBrush::ColorBrush(const Color& color) : mColor(color) {}

ColorBrush::ColorBrush(const ColorF& color) : mColor(color) {}

ColorBrush::ColorBrush(float r, float g, float b, float a) : mColor(r, g, b, a) {}

ColorBrush* const ColorBrush::White = MakeStatic(1.0f, 1.0f, 1.0f, 1.0f);
ColorBrush* const ColorBrush::Black = MakeStatic(0.0f, 0.0f, 0.0f, 1.0f);
ColorBrush* const ColorBrush::Gray = MakeStatic(0.5f, 0.5f, 0.5f, 1.0f);
ColorBrush* const ColorBrush::Red = MakeStatic(1.0f, 0.0f, 0.0f, 1.0f);
ColorBrush* const ColorBrush::Green = MakeStatic(0.0f, 1.0f, 0.0f, 1.0f);
ColorBrush* const ColorBrush::Blue = MakeStatic(0.0f, 0.0f, 1.0f, 1.0f);
ColorBrush* const ColorBrush::DimGray = MakeStatic(0.25f, 0.25f, 0.25f, 1.0f);

}  // namespace zv
