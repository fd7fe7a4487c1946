#pragma once

#include "Graphics/ITextSystem.h"
#include "Graphics/Text/BitmapTextRenderer.h"
#include "Graphics/Text/FontManager.h"
#include "Graphics/Text/TextRendererCore.h"

namespace zv::detail {

// The text library's side of the graphics layer's seam: it makes the font
// manager and the bitmap text renderer and ends them.
class TextSystem : public ITextSystem
{
public:
    TextSystem() = default;
    ~TextSystem() override;

    void Initialize(FileManager* fileManager) override;
    void Finalize() override;
    FontManager* GetFontManager() const override { return mFontManager.Get(); }
    RefPtr<Font> MakeFont() override;
    BitmapTextRenderer* GetBitmapTextRenderer() const override { return mBitmapTextRenderer.Get(); }
    void DrawText(Bitmap* target, const String& text, const Rect& rect, Font* font, const Color& fillColor,
                  const Color& strokeColor, int strokeThickness, int32_t alignment) override;
    void InitializeRenderers(GraphicsManager* manager) override;
    void FinalizeRenderers() override;
    RefPtr<ITextRenderer> CreateTextRenderer(GraphicsManager* manager) override;
    Internal::FontGlyphTextureCache* LookupGlyphTextureCache(GraphicsManager* manager, Font* font) override;
    TextRendererCore* GetTextRendererCore() const { return mTextRendererCore.Get(); }

private:
    RefPtr<FontManager> mFontManager;
    RefPtr<BitmapTextRenderer> mBitmapTextRenderer;
    RefPtr<TextRendererCore> mTextRendererCore;
    // The manager the core draws on.
    GraphicsManager* mRenderersManager = nullptr;
};

}  // namespace zv::detail
