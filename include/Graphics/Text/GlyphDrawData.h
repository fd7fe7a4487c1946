#pragma once

#include "Base/PointF.h"
#include "Base/Rect.h"

namespace zv {
namespace detail {

// One character handed from the text renderer's front end to its core.
struct GlyphDrawData
{
    // The character's anchor, relative to the drawing position.
    PointF Position;
    int StrokeOffset = 0;
    // Texels of the atlas.
    Rect SourceRect;
};

}  // namespace detail
}  // namespace zv
