/*
 * Ties the font manager, the bitmap text renderer and the shared glyph renderer core to one
 * lifetime and hands out fonts, text renderers and glyph atlases. Initialize must come before the
 * drawing and creating calls, which throw without it. The renderer core is made separately, on the
 * first request for a text renderer, and is bound to one graphics manager until FinalizeRenderers.
 * Finalize takes everything down in reverse, and the system can then be initialised again.
 */
#include "TextSystem.h"

#include "Base/Exception.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Text/FontGlyphTextureCache.h"
#include "Graphics/Text/FreeTypeFont.h"
#include "Graphics/Text/TextRenderer.h"

namespace zv::detail {

std::unique_ptr<ITextSystem> CreateTextSystem()
{
    return std::make_unique<TextSystem>();
}

TextSystem::~TextSystem()
{
    // Harmless after an explicit Finalize, because a second run finds only null members.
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
    // The members are set last, so an exception in the steps above leaves the system uninitialised
    // and Initialize can be called again.
    mFontManager = manager;
    mBitmapTextRenderer = renderer;
}

void TextSystem::Finalize()
{
    FinalizeRenderers();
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
    // The run is a scratch object shared between calls, so font and text are set anew each time.
    // The area box and alignment likewise stay on the renderer until the next call replaces them.
    GlyphRun* run = mBitmapTextRenderer->GetTempGlyphRun();
    run->SetFont(font);
    run->SetText(text);
    mBitmapTextRenderer->SetAreaBox(rect);
    mBitmapTextRenderer->SetTextAlignment(TextAlignment(alignment));
    mBitmapTextRenderer->DrawGlyphRun(target, run, fillColor, strokeColor, strokeThickness);
}

}  // namespace zv::detail

namespace zv::detail {

namespace {

// Atlases are shared by fonts of the same whole description.
CacheKey GlyphAtlasKey(Font* font)
{
    return CacheKey(String::Format("{0}-{1}{2}{3}{4}", font->GetName(), font->GetSize(), font->IsBold(),
                                   font->IsItalic(), font->IsAntiAlias()));
}

}  // namespace

void TextSystem::InitializeRenderers(GraphicsManager* manager)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("The text renderers need a graphics manager."));
    }
    if (mFontManager.IsNull()) {
        ZV_THROW(InvalidOperationException("the text system is not initialised"));
    }
    // Repeated calls with the same manager keep the existing core. Moving to another manager needs
    // FinalizeRenderers first, as the core's buffers and shader were made on the old one.
    if (!mTextRendererCore.IsNull()) {
        if (mRenderersManager != manager) {
            ZV_THROW(InvalidOperationException("The text renderers draw on another graphics manager."));
        }
        return;
    }
    auto core = NewObject<TextRendererCore>();
    core->Initialize(manager);
    mTextRendererCore = core;
    mRenderersManager = manager;
}

void TextSystem::FinalizeRenderers()
{
    // This drops only the system's own reference; recorded commands that hold the core keep it
    // until they are gone.
    mTextRendererCore = nullptr;
    mRenderersManager = nullptr;
}

RefPtr<ITextRenderer> TextSystem::CreateTextRenderer(GraphicsManager* manager)
{
    InitializeRenderers(manager);
    auto renderer = NewObject<TextRenderer>();
    renderer->Initialize(manager, mTextRendererCore.Get());
    return renderer;
}

Internal::FontGlyphTextureCache* TextSystem::LookupGlyphTextureCache(GraphicsManager* manager, Font* font)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("An atlas needs a graphics manager."));
    }
    if (mFontManager.IsNull()) {
        ZV_THROW(InvalidOperationException("the text system is not initialised"));
    }
    if (font == nullptr) {
        font = mFontManager->GetDefaultFont();
    }
    if (font == nullptr) {
        ZV_THROW(InvalidOperationException("There is no font to make an atlas of."));
    }
    CacheManager* cache = manager->GetGlyphTextureCache();
    if (cache == nullptr) {
        ZV_THROW(InvalidOperationException("The graphics manager has no atlas cache."));
    }
    // The key is built after the default font has stood in for a null one, so both ways of asking
    // share one atlas.
    const CacheKey key = GlyphAtlasKey(font);
    if (ICacheObject* found = cache->FindObjectAddRef(key)) {
        // The reference added by the lookup passes to the caller. The cast relies on this cache
        // holding nothing but glyph atlases under such keys.
        return static_cast<Internal::FontGlyphTextureCache*>(found);
    }
    auto atlas = NewObject<Internal::FontGlyphTextureCache>();
    atlas->Initialize(manager, font);
    // Registered only once initialised, so an atlas whose setup throws does not enter the cache.
    cache->RegisterCacheObject(key, atlas.Get());
    // The local reference ends with this function, so one more is added for the caller, who must
    // release the result whether it was found or newly made.
    atlas->AddRef();
    return atlas.Get();
}

}  // namespace zv::detail
