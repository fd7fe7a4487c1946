#pragma once

#include "Base/Array.h"
#include "Base/Size.h"
#include "Graphics/Text/FontDescription.h"
#include "Graphics/Text/FontGlyphTextureCache.h"
#include "Graphics/Text/TextAlignment.h"
#include "Graphics/Text/TextLayoutOutput.h"
#include "Reflection/ReflectionObject.h"
#include "Text/GenericString.h"

#include <memory>
#include <vector>

namespace zv {

class Font;
class FontManager;
class GraphicsManager;
class TextLayoutEngine;

// A reusable piece of laid-out text: a font, the text in UTF-32 and a
// layout that is recomputed on the first query after the text or the font
// changed, the font object itself included (a new size or style lays the
// text out again with its own atlas). Main thread only.
class GlyphRun : public tr::ReflectionObject
{
public:
    GlyphRun();
    ~GlyphRun() override;
    GlyphRun(const GlyphRun&) = delete;
    GlyphRun& operator=(const GlyphRun&) = delete;

    // Takes the manager's converter and default font. Null:
    // zv::ArgumentException; a second call: zv::InvalidOperationException.
    void Initialize(FontManager* manager);

    // Null means the manager's default font.
    void SetFont(Font* font);
    Font* GetFont() const;
    // Converted from the system multi-byte code page.
    void SetText(const String& text);
    // The layout's own per-line alignment, inside a zero drawing area; the
    // renderers align whole runs themselves.
    void SetTextAlignment(TextAlignment alignment);

    // The area the text covers, measured without laying out the items.
    const Size& GetRenderSize();
    const Array<TextLayoutResultItem>& GetLayoutItems();
    // The atlas of the run's font in manager's atlas cache (null: the
    // default manager), looked up once per font and kept.
    Internal::FontGlyphTextureCache* LookupFontGlyphTextureCache(GraphicsManager* manager);
    int GetTextLength() const { return static_cast<int>(mText.size()); }

private:
    void CheckInitialized() const;
    void MarkDirty();
    // Drops the layout and the atlas when the font's description is no
    // longer the one they were made for.
    void CheckFontDescription();

    FontManager* mManager = nullptr;
    std::vector<UTF32> mText;
    TextLayoutOutput mOutput;
    std::unique_ptr<TextLayoutEngine> mLayoutEngine;
    RefPtr<Internal::FontGlyphTextureCache> mAtlas;
    FontDescription mDescription;
    bool mSizeDirty = true;
    bool mItemsDirty = true;
};

}  // namespace zv
