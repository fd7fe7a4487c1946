#pragma once

#include "Base/PointF.h"
#include "Base/RectF.h"
#include "Base/RefObject.h"
#include "Base/Size.h"
#include "Graphics/IRendererPloxy.h"
#include "Graphics/StringFormatFlags.h"
#include "Math/Matrix.h"

namespace zv {

class Font;

namespace detail {

// The text renderer as the graphics context drives it; the text library
// implements it.
class ITextRenderer : public RefObject, public IRendererPloxy
{
public:
    virtual void SetTransform(const Matrix& transform) = 0;
    virtual void SetViewProjection(const Matrix& viewProjection) = 0;
    virtual void SetViewPixelSize(const Size& size) = 0;
    // Null: the default font.
    virtual void SetFont(Font* font) = 0;
    virtual Font* GetFont() const = 0;
    // length -1 reads up to the terminator.
    virtual void DrawString(const char* text, int length, const PointF& position) = 0;
    virtual void DrawString(const char* text, int length, const RectF& area, StringFormatFlags flags) = 0;
};

}  // namespace detail
}  // namespace zv
