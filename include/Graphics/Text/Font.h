#pragma once

#include "Base/CacheManager.h"
#include "Base/Point.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Base/Size.h"
#include "Text/GenericString.h"
#include "Text/StringRef.h"

#include <cstdint>

namespace zv {

class Bitmap;
class FontManager;

using UTF32 = uint32_t;

// Where one glyph lies relative to the start of its line, in pixels, y
// growing downward. The last three fields carry a chain of lookups from one
// character to the next.
struct GlyphPlacement
{
    Point GlyphOrigin;
    Point StrokeOrigin;
    // The top-left of the larger of the two bitmaps.
    Point AnchorOrigin;
    Size GlyphSize;
    int PenX = 0;
    int Baseline = 0;
    // 0: the font has no glyph for the character.
    int GlyphIndex = 0;
};

// The bitmaps of one glyph. They may borrow the font's memory and stay
// valid until the next lookup on the same font.
struct GlyphBitmapSet
{
    Bitmap* CoverageBitmap = nullptr;
    // Null when the stroke size is below 1.
    Bitmap* StrokeBitmap = nullptr;
    int StrokeOffset = 0;
};

// A named, sized, styled source of glyph placements and bitmaps. Layout,
// atlases and renderers see fonts through these operations only. Fonts run
// on the main thread and take no locks.
class Font : public CacheableRefObject<RefObject>
{
public:
    // The default font of the engine's font manager (a reference added).
    // zv::InvalidOperationException while there is none.
    static RefPtr<Font> GetDefaultFont();
    // Registers the faces of a font file with the engine's font manager.
    static void RegisterFontFile(const StringRef& filePath);

    // The size the text covers when drawn with this font, measured on the
    // scratch run of the font manager's bitmap text renderer (a run of its
    // own where the manager has none). A font without a manager:
    // zv::InvalidOperationException.
    Size GetTextSize(const String& text);

    virtual void SetName(const String& family) = 0;
    virtual const String& GetName() const = 0;
    // Pixels; below 1 raises zv::ArgumentException.
    virtual void SetSize(int size) = 0;
    virtual int GetSize() const = 0;
    virtual void SetBold(bool enabled) = 0;
    virtual bool IsBold() const = 0;
    virtual void SetItalic(bool enabled) = 0;
    virtual bool IsItalic() const = 0;
    virtual void SetAntiAlias(bool enabled) = 0;
    virtual bool IsAntiAlias() const = 0;
    // A font of the same kind and description; the caller owns the one
    // reference.
    virtual Font* Copy() const = 0;
    virtual int GetLineHeight() = 0;
    virtual Size GetGlyphMaxSize()
    {
        const int lineHeight = GetLineHeight();
        return Size(lineHeight, lineHeight);
    }
    // previous null starts a chain in the font's own record; otherwise
    // previous is updated in place and returned.
    virtual GlyphPlacement* LookupGlyphData(UTF32 ch, int strokeSize, GlyphPlacement* previous) = 0;
    virtual GlyphBitmapSet* LookupGlyphBitmap(UTF32 ch, int strokeSize) = 0;
    virtual FontManager* GetManager() const = 0;
};

}  // namespace zv
