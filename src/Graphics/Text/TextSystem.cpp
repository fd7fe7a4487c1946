#include "TextSystem.h"

#include "Base/Exception.h"
#include "Graphics/Text/FreeTypeFont.h"

namespace zv::detail {

std::unique_ptr<ITextSystem> CreateTextSystem()
{
    return std::make_unique<TextSystem>();
}

TextSystem::~TextSystem()
{
    Finalize();
}

void TextSystem::Initialize(FileManager* fileManager)
{
    if (!mFontManager.IsNull()) {
        ZV_THROW(InvalidOperationException("the text system is initialised already"));
    }
    RefPtr<FontManager> manager(new FontManager(), false);
    manager->Initialize(fileManager);
    RefPtr<BitmapTextRenderer> renderer(new BitmapTextRenderer(), false);
    renderer->Initialize(manager.Get());
    manager->SetBitmapTextRenderer(renderer.Get());
    mFontManager = manager;
    mBitmapTextRenderer = renderer;
}

void TextSystem::Finalize()
{
    if (!mFontManager.IsNull()) {
        // The scratch run holds fonts, which hold the manager.
        mFontManager->SetBitmapTextRenderer(nullptr);
        mBitmapTextRenderer = nullptr;
        mFontManager->Finalize();
        mFontManager = nullptr;
    }
}

RefPtr<Font> TextSystem::MakeFont()
{
    if (mFontManager.IsNull()) {
        ZV_THROW(InvalidOperationException("the text system is not initialised"));
    }
    return RefPtr<Font>(new FreeTypeFont(mFontManager.Get()), false);
}

}  // namespace zv::detail

namespace zv::detail {

void TextSystem::DrawText(Bitmap* target, const String& text, const Rect& rect, Font* font, const Color& fillColor,
                          const Color& strokeColor, int strokeThickness, int32_t alignment)
{
    if (mBitmapTextRenderer.IsNull()) {
        ZV_THROW(InvalidOperationException("the text system is not initialised"));
    }
    GlyphRun* run = mBitmapTextRenderer->GetTempGlyphRun();
    run->SetFont(font);
    run->SetText(text);
    mBitmapTextRenderer->SetAreaBox(rect);
    mBitmapTextRenderer->SetTextAlignment(TextAlignment(alignment));
    mBitmapTextRenderer->DrawGlyphRun(target, run, fillColor, strokeColor, strokeThickness);
}

}  // namespace zv::detail
