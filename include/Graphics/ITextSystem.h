#pragma once

#include "Base/Rect.h"
#include "Base/RefPtr.h"
#include "Graphics/Color.h"
#include "Text/GenericString.h"

#include <cstdint>
#include <memory>

namespace zv {

class Bitmap;
class BitmapTextRenderer;
class FileManager;
class Font;
class FontManager;
class GraphicsManager;

namespace Internal {
class FontGlyphTextureCache;
}

namespace detail {

class ITextRenderer;

// The text parts as the graphics layer sees them. The text library builds
// on this one, so it implements the seam and whoever makes the graphics
// manager hands an instance over (CreateTextSystem, defined by the text
// library).
class ITextSystem
{
public:
    virtual ~ITextSystem() = default;

    // Makes the font manager over the file manager (null allowed: no font
    // files can then be registered).
    virtual void Initialize(FileManager* fileManager) = 0;
    // Ends the text parts; fonts still held raise
    // zv::InvalidOperationException when used.
    virtual void Finalize() = 0;
    // Null before Initialize and after Finalize.
    virtual FontManager* GetFontManager() const = 0;
    // A new font of the font manager, one reference for the caller.
    virtual RefPtr<Font> MakeFont() = 0;
    // Draws text on the CPU and measures text; null before Initialize and
    // after Finalize.
    virtual BitmapTextRenderer* GetBitmapTextRenderer() const = 0;
    // Draws text in font (null: the default font) into target, a texture's
    // locked pixels, aligned in rect by alignment (a TextAlignment value)
    // and starting at its top, the stroke under the fill.
    // zv::InvalidOperationException before Initialize and after Finalize.
    virtual void DrawText(Bitmap* target, const String& text, const Rect& rect, Font* font,
                          const Color& fillColor, const Color& strokeColor, int strokeThickness,
                          int32_t alignment) = 0;

    // Makes the text renderer core on manager's device once; the text
    // shader refused is a zv::CompilationException. Needs Initialize.
    virtual void InitializeRenderers(GraphicsManager* manager) = 0;
    // Releases the core; the graphics manager calls it before its device
    // goes.
    virtual void FinalizeRenderers() = 0;
    // A text renderer front end over the core (made first when missing).
    virtual RefPtr<ITextRenderer> CreateTextRenderer(GraphicsManager* manager) = 0;
    // The glyph atlas of font (null: the default font) in manager's atlas
    // cache, found or made; one reference for the caller.
    virtual Internal::FontGlyphTextureCache* LookupGlyphTextureCache(GraphicsManager* manager, Font* font) = 0;
};

std::unique_ptr<ITextSystem> CreateTextSystem();

}  // namespace detail
}  // namespace zv
