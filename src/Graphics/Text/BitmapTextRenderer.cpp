/*
 * Draws a laid-out glyph run onto a bitmap by blitting each glyph's images, and measures text for
 * fonts. Initialize comes first and creates one temporary run, which callers fill with a font and
 * text before they pass it to DrawGlyphRun. Font::GetTextSize borrows that same run, so measuring
 * replaces the font and text it held.
 */
#include "Graphics/Text/BitmapTextRenderer.h"

#include "Base/Exception.h"
#include "Graphics/Bitmap.h"
#include "Graphics/Text/Font.h"
#include "Graphics/Text/FontManager.h"

namespace zv {

BitmapTextRenderer::BitmapTextRenderer() = default;

BitmapTextRenderer::~BitmapTextRenderer() = default;

void BitmapTextRenderer::Initialize(FontManager* manager)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("manager"));
    }
    // The reference pointer takes over the new object's first reference. Both members are set
    // after the run is initialised, so an exception leaves the renderer as it was.
    RefPtr<GlyphRun> run(new GlyphRun(), false);
    run->Initialize(manager);
    mTempGlyphRun = run;
    mManager = manager;
}

GlyphRun* BitmapTextRenderer::GetTempGlyphRun() const
{
    if (mTempGlyphRun.IsNull()) {
        ZV_THROW(InvalidOperationException("the bitmap text renderer is not initialised"));
    }
    return mTempGlyphRun.Get();
}

void BitmapTextRenderer::DrawGlyphRun(Bitmap* target, GlyphRun* glyphRun, const Color& fillColor,
                                      const Color& strokeColor, int strokeThickness)
{
    if (target == nullptr) {
        ZV_THROW(ArgumentException("target"));
    }
    if (glyphRun == nullptr) {
        ZV_THROW(ArgumentException("glyphRun"));
    }
    Font* font = glyphRun->GetFont();
    const Array<TextLayoutResultItem>& items = glyphRun->GetLayoutItems();
    const Size size = glyphRun->GetRenderSize();

    // The run is shifted inside the area box. With an area 100 wide and a run 40 wide, Center
    // gives 30 and Right gives 60. A run wider than the area gives a negative offset and sticks
    // out: area 40 and run 100 give -30 for Center.
    Point offset = Point::Zero;
    switch (mAlignment) {
    case TextAlignment::Center:
        offset.x = Rect::Saturate((static_cast<int64_t>(mAreaBox.width) - size.width) / 2);
        break;
    case TextAlignment::Right:
        offset.x = Rect::Saturate(static_cast<int64_t>(mAreaBox.width) - size.width);
        break;
    case TextAlignment::Justify:
        // Alignment is handled before the check for an empty run, so Justify throws even when
        // there is nothing to draw.
        ZV_THROW(NotImplementedException());
    default:
        break;
    }
    if (font == nullptr || items.IsEmpty()) {
        return;
    }
    // In 64 bits: the area box may lie anywhere an int reaches. A glyph
    // beyond the int range lies off the bitmap, as its saturated place does.
    const int64_t originX = static_cast<int64_t>(mAreaBox.x) + offset.x;
    const int64_t originY = static_cast<int64_t>(mAreaBox.y) + offset.y;
    const auto place = [](int64_t origin, int at) { return Rect::Saturate(origin + at); };
    // Within a glyph the stroke is drawn first, so that the fill lies on top of it.
    for (const TextLayoutResultItem& item : items) {
        const GlyphBitmapSet* set = font->LookupGlyphBitmap(item.Char, strokeThickness);
        if (set->StrokeBitmap != nullptr) {
            // Runs are laid out without a stroke, so the items' stroke
            // origins are not the stroke's: it lies around the glyph by the
            // size it was made with.
            const Bitmap* stroke = set->StrokeBitmap;
            const Point at(item.GlyphOrigin.x - set->StrokeOffset, item.GlyphOrigin.y - set->StrokeOffset);
            target->BitBlt(Rect(place(originX, at.x), place(originY, at.y), item.GlyphSize.width,
                                item.GlyphSize.height),
                           stroke, Rect(Point::Zero, stroke->GetSize()), strokeColor, true);
        }
        if (set->CoverageBitmap != nullptr) {
            const Bitmap* coverage = set->CoverageBitmap;
            target->BitBlt(Rect(place(originX, item.GlyphOrigin.x), place(originY, item.GlyphOrigin.y),
                                item.GlyphSize.width, item.GlyphSize.height),
                           coverage, Rect(Point::Zero, coverage->GetSize()), fillColor, true);
        }
    }
}

}  // namespace zv

namespace zv {

Size Font::GetTextSize(const String& text)
{
    FontManager* manager = GetManager();
    if (manager == nullptr) {
        ZV_THROW(InvalidOperationException("the font has no font manager"));
    }
    // With a renderer at hand its temporary run is reused and no new one is made. A manager
    // without a renderer gets a run that lives for this call alone.
    if (BitmapTextRenderer* renderer = manager->GetBitmapTextRenderer()) {
        GlyphRun* run = renderer->GetTempGlyphRun();
        run->SetFont(this);
        run->SetText(text);
        return run->GetRenderSize();
    }
    RefPtr<GlyphRun> run(new GlyphRun(), false);
    run->Initialize(manager);
    run->SetFont(this);
    run->SetText(text);
    return run->GetRenderSize();
}

}  // namespace zv
