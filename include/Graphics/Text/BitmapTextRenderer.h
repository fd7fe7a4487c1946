#pragma once

#include "Base/Rect.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Graphics/Color.h"
#include "Graphics/Text/GlyphRun.h"
#include "Graphics/Text/TextAlignment.h"

namespace zv {

class Bitmap;
class FontManager;

// Draws glyph runs on the CPU into bitmaps: per character the stroke
// first, then the fill over it, each blended with its colour. It also keeps
// the scratch run that texture text and text measuring reuse. Main thread
// only.
class BitmapTextRenderer : public RefObject
{
public:
    BitmapTextRenderer();
    ~BitmapTextRenderer() override;
    BitmapTextRenderer(const BitmapTextRenderer&) = delete;
    BitmapTextRenderer& operator=(const BitmapTextRenderer&) = delete;

    // Makes the scratch run over the manager. Null: zv::ArgumentException.
    void Initialize(FontManager* manager);

    // zv::InvalidOperationException before Initialize.
    GlyphRun* GetTempGlyphRun() const;
    // The box runs are aligned in; runs start at its top.
    void SetAreaBox(const Rect& box) { mAreaBox = box; }
    const Rect& GetAreaBox() const { return mAreaBox; }
    void SetTextAlignment(TextAlignment alignment) { mAlignment = alignment; }
    TextAlignment GetTextAlignment() const { return mAlignment; }

    // Null target or run: zv::ArgumentException; Justify:
    // zv::NotImplementedException. Both bitmaps of a glyph are cropped to
    // the glyph's size and clipped to the target.
    void DrawGlyphRun(Bitmap* target, GlyphRun* glyphRun, const Color& fillColor, const Color& strokeColor,
                      int strokeThickness);

private:
    FontManager* mManager = nullptr;
    RefPtr<GlyphRun> mTempGlyphRun;
    Rect mAreaBox;
    TextAlignment mAlignment;
};

}  // namespace zv
