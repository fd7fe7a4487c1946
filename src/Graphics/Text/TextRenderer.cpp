#include "Graphics/Text/TextRenderer.h"

#include "Base/Exception.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/RenderingCommandList.h"
#include "Graphics/Text/FontGlyphTextureCache.h"
#include "Graphics/Text/FontManager.h"
#include "Graphics/Text/GlyphRun.h"
#include "Graphics/Text/TextLayoutEngine.h"
#include "Graphics/Text/TextRendererCore.h"
#include "Text/EncodingConverter.h"
#include "TextRendererCommands.h"

#include <cstring>
#include <vector>

namespace zv::detail {

namespace {

// The alignment a flag set asks for; the first flag found wins.
TextAlignment AlignmentOf(StringFormatFlags flags)
{
    struct Entry
    {
        int32_t flag;
        int32_t alignment;
    };
    static const Entry Entries[] = {
        {StringFormatFlags::LeftAlignment, TextAlignment::Left},
        {StringFormatFlags::RightAlignment, TextAlignment::Right},
        {StringFormatFlags::CenterAlignment, TextAlignment::Center},
    };
    for (const Entry& entry : Entries) {
        if (flags.TestFlag(entry.flag)) {
            return TextAlignment(entry.alignment);
        }
    }
    return TextAlignment(TextAlignment::Left);
}

}  // namespace

TextRenderer::TextRenderer() = default;

TextRenderer::~TextRenderer()
{
    // The shared core must not flush a front end that is gone.
    if (mCore && mCore->GetActiveFrontRenderer() == this) {
        mCore->ActivateFrontRenderer(nullptr);
    }
}

void TextRenderer::Initialize(GraphicsManager* manager, TextRendererCore* core)
{
    if (manager == nullptr || core == nullptr) {
        ZV_THROW(ArgumentException("The text renderer needs a graphics manager and its core."));
    }
    mManager = manager;
    mCore = core;
    FontManager* fonts = manager->GetFontManager();
    mFont = fonts != nullptr ? fonts->GetDefaultFont() : nullptr;
}

void TextRenderer::SetTransform(const Matrix& transform)
{
    mTransform = transform;
    mStateModified = true;
}

void TextRenderer::SetViewProjection(const Matrix& viewProjection)
{
    mViewProjection = viewProjection;
    mStateModified = true;
}

void TextRenderer::SetViewPixelSize(const Size& size)
{
    mViewPixelSize = size;
    mStateModified = true;
}

void TextRenderer::SetFont(Font* font)
{
    if (font == nullptr) {
        FontManager* fonts = mManager != nullptr ? mManager->GetFontManager() : nullptr;
        font = fonts != nullptr ? fonts->GetDefaultFont() : nullptr;
    }
    mFont = font;
    mStateModified = true;
}

void TextRenderer::CheckUpdateState()
{
    mCore->ActivateFrontRenderer(this);
    if (!mStateModified) {
        return;
    }
    Flush();
    if (mManager->IsThreaded()) {
        mManager->GetPrimaryRenderingCommandList()->AddCommand<TextRendererCore_SetStateCommand>(
            mCore.Get(), mTransform, mViewProjection, mViewPixelSize);
    } else {
        mCore->SetState(mTransform, mViewProjection, mViewPixelSize);
    }
    mStateModified = false;
}

void TextRenderer::DrawString(const String& text, const PointF& position)
{
    DrawString(text.c_str(), text.GetLength(), position);
}

void TextRenderer::DrawString(const char* text, int length, const PointF& position)
{
    DrawLaidOut(text, length, nullptr, StringFormatFlags(), position);
}

void TextRenderer::DrawString(const char* text, int length, const RectF& area, StringFormatFlags flags)
{
    DrawLaidOut(text, length, &area, flags, PointF(area.x, area.y));
}

void TextRenderer::DrawLaidOut(const char* text, int length, const RectF* area, StringFormatFlags flags,
                               const PointF& position)
{
    if (mManager == nullptr) {
        ZV_THROW(InvalidOperationException("The text renderer is not initialised."));
    }
    if (text == nullptr) {
        return;
    }
    if (length < 0) {
        length = static_cast<int>(std::strlen(text));
    }
    if (length == 0) {
        return;
    }
    FontManager* fonts = mManager->GetFontManager();
    if (fonts == nullptr) {
        ZV_THROW(InvalidOperationException("The text renderer has no font manager."));
    }
    const ByteBuffer& converted = fonts->GetTCharToUTF32Converter()->Convert(text, static_cast<size_t>(length));
    const int count = static_cast<int>(converted.GetSize() / sizeof(UTF32));
    mUTF32.resize(static_cast<size_t>(count));
    if (count > 0) {
        std::memcpy(mUTF32.data(), converted.GetConstData(), static_cast<size_t>(count) * sizeof(UTF32));
    }
    DrawLaidOut(mUTF32.data(), count, area, flags, position);
}

void TextRenderer::DrawUTF32String(const UTF32* text, int length, const PointF& position)
{
    if (mManager == nullptr) {
        ZV_THROW(InvalidOperationException("The text renderer is not initialised."));
    }
    if (text == nullptr || length <= 0) {
        return;
    }
    DrawLaidOut(text, length, nullptr, StringFormatFlags(), position);
}

void TextRenderer::DrawLaidOut(const UTF32* text, int count, const RectF* area, StringFormatFlags flags,
                               const PointF& position)
{
    RefPtr<Internal::FontGlyphTextureCache> atlas(mManager->LookupGlyphTextureCache(mFont.Get()), false);
    TextLayoutEngine* engine = atlas->GetTextLayoutEngine();
    engine->Reset();
    if (area != nullptr) {
        engine->SetTextAlignment(AlignmentOf(flags));
        engine->SetDrawingArea(Rect(0, 0, static_cast<int>(area->width), static_cast<int>(area->height)));
    }
    engine->Layout(text, count, TextLayoutEngine::All, &mLayout);
    const Array<TextLayoutResultItem>& items = mLayout.Items;
    if (items.GetCount() > 0) {
        DrawGlyphsInternal(position, &items[0], items.GetCount(), atlas.Get());
    }
}

void TextRenderer::DrawGlyphRun(const Point& position, GlyphRun* run)
{
    DrawGlyphRun(PointF(static_cast<float>(position.x), static_cast<float>(position.y)), run);
}

void TextRenderer::DrawGlyphRun(const PointF& position, GlyphRun* run)
{
    if (run == nullptr) {
        return;
    }
    if (mManager == nullptr) {
        ZV_THROW(InvalidOperationException("The text renderer is not initialised."));
    }
    Internal::FontGlyphTextureCache* atlas = run->LookupFontGlyphTextureCache(mManager);
    const Array<TextLayoutResultItem>& laidOut = run->GetLayoutItems();
    if (laidOut.GetCount() > 0) {
        DrawGlyphsInternal(position, &laidOut[0], laidOut.GetCount(), atlas);
    }
}

void TextRenderer::DrawGlyphsInternal(const PointF& position, const TextLayoutResultItem* items, int count,
                                      Internal::FontGlyphTextureCache* atlas)
{
    if (count <= 0) {
        return;
    }
    CheckUpdateState();
    mGlyphData.Resize(sizeof(GlyphDrawData) * static_cast<size_t>(TextRendererCore::MaxCharacters));
    auto* entries = reinterpret_cast<GlyphDrawData*>(mGlyphData.GetData());
    int batched = 0;
    for (int i = 0; i < count; ++i) {
        Internal::GlyphAtlasSlot slot;
        bool flushRequested = false;
        atlas->LookupGlyph(items[i].Char, &slot, &flushRequested);
        GlyphDrawData& entry = entries[batched++];
        entry.Position = PointF(static_cast<float>(items[i].AnchorOrigin.x), static_cast<float>(items[i].AnchorOrigin.y));
        entry.StrokeOffset = slot.StrokeOffset;
        entry.SourceRect = slot.SourceRect;
        // A full atlas is drawn from, then emptied; the draw was recorded
        // before the copies into the freed cells, so it keeps the old ones.
        if (flushRequested || batched == TextRendererCore::MaxCharacters) {
            SubmitBatch(position, batched, atlas);
            batched = 0;
        }
        if (flushRequested) {
            atlas->Clear();
        }
    }
    SubmitBatch(position, batched, atlas);
}

void TextRenderer::SubmitBatch(const PointF& position, int count, Internal::FontGlyphTextureCache* atlas)
{
    if (count == 0) {
        return;
    }
    const auto* entries = reinterpret_cast<const GlyphDrawData*>(mGlyphData.GetData());
    if (mManager->IsThreaded()) {
        mManager->GetPrimaryRenderingCommandList()->AddCreatedCommand<RenderCommand_DrawGlyphsInternal>(
            mCore.Get(), position, entries, count, atlas);
    } else {
        mCore->DrawGlyphsInternal(position, entries, count, atlas);
        mCore->Flush(atlas);
    }
}

}  // namespace zv::detail
