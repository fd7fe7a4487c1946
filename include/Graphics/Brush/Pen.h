#pragma once

#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Graphics/Brush/Brush.h"

namespace zv {

// A stroke setting: the brush it paints with and its thickness. The
// geometry renderer passes both on with its state; no drawing reads them.
class Pen : public RefObject
{
public:
    explicit Pen(Brush* brush = nullptr, float thickness = 1.0f) : mBrush(brush, true), mThickness(thickness) {}

    void SetBrush(Brush* brush) { mBrush = brush; }
    void SetThickness(float thickness) { mThickness = thickness; }
    Brush* GetBrush() const { return mBrush.Get(); }
    float GetThickness() const { return mThickness; }

private:
    RefPtr<Brush> mBrush;
    float mThickness;
};

}  // namespace zv
