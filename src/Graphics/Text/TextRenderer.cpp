/*
 * Draws strings and glyph runs by turning characters into cells of a font's glyph atlas and
 * passing them in batches to a core shared with other front ends. A string is first sought among
 * recently drawn ones; a hit skips conversion, layout and atlas lookups, while a miss goes through
 * LayOutAndDraw and DrawGlyphsInternal. Both end in SubmitGlyphs, which records commands when
 * rendering is threaded and otherwise calls the core directly. Transform, view and font changes
 * wait for CheckUpdateState, which runs before glyphs are submitted. Initialize has to come before
 * any drawing.
 */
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

#include <algorithm>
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
    // The order of the table decides: with both the left and the centre flag set, the result is
    // left.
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
    // Null asks for the default font, and the font stays null when there is no font manager to
    // give one.
    if (font == nullptr) {
        FontManager* fonts = mManager != nullptr ? mManager->GetFontManager() : nullptr;
        font = fonts != nullptr ? fonts->GetDefaultFont() : nullptr;
    }
    mFont = font;
    mStateModified = true;
}

void TextRenderer::CheckUpdateState()
{
    // Done even when the state is unchanged, because another front end may have used the core
    // since; the switch flushes that one first.
    mCore->ActivateFrontRenderer(this);
    if (!mStateModified) {
        return;
    }
    // Glyphs already handed over must be drawn with the old state, so they go out before the new
    // one is set.
    Flush();
    if (mManager->IsThreaded()) {
        // The command gets the state as it is now and takes its place in the list between the
        // draws before and after it.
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
    // The area's corner becomes the draw position and the layout itself starts at 0, 0, so the
    // same text in an area of equal size can reuse its layout anywhere.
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
    // A negative length means the text ends at its null character.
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
    // The local reference keeps the atlas alive until the drawing below has been handed over.
    RefPtr<Internal::FontGlyphTextureCache> atlas = LookupAtlas();
    const size_t byteCount = static_cast<size_t>(length);
    // Compared by the raw input bytes, so a string drawn before is found without converting it.
    if (const LaidOutString* laidOut = FindLaidOut(atlas.Get(), false, text, byteCount, area, flags)) {
        // DrawGlyphsInternal does this for new strings; a kept one bypasses it and has to bring
        // the state up to date here.
        CheckUpdateState();
        SubmitGlyphs(position, laidOut->glyphs.data(), static_cast<int>(laidOut->glyphs.size()), atlas.Get());
        return;
    }
    const ByteBuffer& converted = fonts->GetTCharToUTF32Converter()->Convert(text, byteCount);
    const int count = static_cast<int>(converted.GetSize() / sizeof(UTF32));
    mUTF32.resize(static_cast<size_t>(count));
    if (count > 0) {
        std::memcpy(mUTF32.data(), converted.GetConstData(), static_cast<size_t>(count) * sizeof(UTF32));
    }
    // The unconverted bytes go along as the key under which FindLaidOut will look for this string.
    LayOutAndDraw(atlas.Get(), mUTF32.data(), count, area, flags, position, false, text, byteCount);
}

void TextRenderer::DrawUTF32String(const UTF32* text, int length, const PointF& position)
{
    if (mManager == nullptr) {
        ZV_THROW(InvalidOperationException("The text renderer is not initialised."));
    }
    // Unlike the char version, a negative length is not measured here; it draws nothing.
    if (text == nullptr || length <= 0) {
        return;
    }
    DrawLaidOut(text, length, nullptr, StringFormatFlags(), position);
}

void TextRenderer::DrawLaidOut(const UTF32* text, int count, const RectF* area, StringFormatFlags flags,
                               const PointF& position)
{
    RefPtr<Internal::FontGlyphTextureCache> atlas = LookupAtlas();
    const size_t byteCount = static_cast<size_t>(count) * sizeof(UTF32);
    if (const LaidOutString* laidOut = FindLaidOut(atlas.Get(), true, text, byteCount, area, flags)) {
        CheckUpdateState();
        SubmitGlyphs(position, laidOut->glyphs.data(), static_cast<int>(laidOut->glyphs.size()), atlas.Get());
        return;
    }
    LayOutAndDraw(atlas.Get(), text, count, area, flags, position, true, text, byteCount);
}

RefPtr<Internal::FontGlyphTextureCache> TextRenderer::LookupAtlas()
{
    return RefPtr<Internal::FontGlyphTextureCache>(mManager->LookupGlyphTextureCache(mFont.Get()), false);
}

TextRenderer::LayoutShape TextRenderer::ShapeOf(const RectF* area, StringFormatFlags flags)
{
    LayoutShape shape;
    if (area != nullptr) {
        shape.inArea = true;
        shape.alignment = AlignmentOf(flags).GetValue();
        shape.areaWidth = static_cast<int>(area->width);
        shape.areaHeight = static_cast<int>(area->height);
    }
    return shape;
}

TextRenderer::LaidOutString* TextRenderer::FindLaidOut(Internal::FontGlyphTextureCache* atlas, bool utf32,
                                                       const void* text, size_t byteCount, const RectF* area,
                                                       StringFormatFlags flags)
{
    const LayoutShape shape = ShapeOf(area, flags);
    for (LaidOutString& laidOut : mLaidOut) {
        // The stored source rectangles only hold for the same atlas, font and generation. The
        // utf32 flag keeps equal bytes in different encodings apart.
        if (laidOut.atlas == atlas && laidOut.atlasFont.Get() == atlas->GetFont() &&
            laidOut.generation == atlas->GetGeneration() && laidOut.utf32 == utf32 && laidOut.shape == shape &&
            laidOut.text.size() == byteCount &&
            (byteCount == 0 || std::memcmp(laidOut.text.data(), text, byteCount) == 0)) {
            // The growing counter marks this entry as the latest used, which LayOutAndDraw relies
            // on to choose the one to replace.
            laidOut.lastUse = ++mUseCount;
            return &laidOut;
        }
    }
    return nullptr;
}

void TextRenderer::LayOutAndDraw(Internal::FontGlyphTextureCache* atlas, const UTF32* codes, int count,
                                 const RectF* area, StringFormatFlags flags, const PointF& position, bool utf32,
                                 const void* text, size_t byteCount)
{
    TextLayoutEngine* engine = atlas->GetTextLayoutEngine();
    // The engine belongs to the atlas and may still hold the alignment or area of an earlier
    // layout.
    engine->Reset();
    if (area != nullptr) {
        engine->SetTextAlignment(AlignmentOf(flags));
        engine->SetDrawingArea(Rect(0, 0, static_cast<int>(area->width), static_cast<int>(area->height)));
    }
    engine->Layout(codes, count, TextLayoutEngine::All, &mLayout);
    const Array<TextLayoutResultItem>& items = mLayout.Items;
    if (items.GetCount() == 0) {
        return;
    }
    // False means the atlas was emptied on the way, so some of the source rectangles in mGlyphs no
    // longer hold and the string must not be kept.
    if (!DrawGlyphsInternal(position, &items[0], items.GetCount(), atlas, &mGlyphs)) {
        return;
    }
    // Kept in the place of the string drawn least lately.
    LaidOutString* kept = nullptr;
    if (mLaidOut.size() < KeptStrings) {
        kept = &mLaidOut.emplace_back();
    } else {
        kept = &*std::min_element(mLaidOut.begin(), mLaidOut.end(), [](const LaidOutString& a, const LaidOutString& b) {
            return a.lastUse < b.lastUse;
        });
    }
    kept->atlas = atlas;
    kept->atlasFont = atlas->GetFont();
    // Read after the glyph lookups, so it is the generation their cells belong to.
    kept->generation = atlas->GetGeneration();
    kept->utf32 = utf32;
    const auto* bytes = static_cast<const uint8_t*>(text);
    kept->text.assign(bytes, bytes + byteCount);
    kept->shape = ShapeOf(area, flags);
    // Copied, because the next draw refills mGlyphs.
    kept->glyphs = mGlyphs;
    kept->lastUse = ++mUseCount;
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
    // The run keeps the reference to this atlas, so the bare pointer is good as long as the run's
    // font does not change.
    Internal::FontGlyphTextureCache* atlas = run->LookupFontGlyphTextureCache(mManager);
    const Array<TextLayoutResultItem>& laidOut = run->GetLayoutItems();
    if (laidOut.GetCount() > 0) {
        DrawGlyphsInternal(position, &laidOut[0], laidOut.GetCount(), atlas, &mGlyphs);
    }
}

// Looks up each item's cell and submits the glyphs, leaving the complete list in glyphs. Returns
// false when the atlas was emptied on the way, which tells the caller not to reuse the list.
bool TextRenderer::DrawGlyphsInternal(const PointF& position, const TextLayoutResultItem* items, int count,
                                      Internal::FontGlyphTextureCache* atlas, std::vector<GlyphDrawData>* glyphs)
{
    glyphs->clear();
    if (count <= 0) {
        return true;
    }
    CheckUpdateState();
    glyphs->reserve(static_cast<size_t>(count));
    bool cleared = false;
    // Index of the first glyph not yet submitted. If the 100th of 300 glyphs asks for a flush,
    // glyphs 0 to 99 go out, this becomes 100, and the last 200 follow after the loop.
    size_t pending = 0;
    for (int i = 0; i < count; ++i) {
        Internal::GlyphAtlasSlot slot;
        bool flushRequested = false;
        atlas->LookupGlyph(items[i].Char, &slot, &flushRequested);
        GlyphDrawData entry;
        entry.Position = PointF(static_cast<float>(items[i].AnchorOrigin.x), static_cast<float>(items[i].AnchorOrigin.y));
        entry.StrokeOffset = slot.StrokeOffset;
        entry.SourceRect = slot.SourceRect;
        glyphs->push_back(entry);
        // A full atlas is drawn from, then emptied; the draw was recorded
        // before the copies into the freed cells, so it keeps the old ones.
        if (flushRequested) {
            // The glyph just looked up is in the list already, so it is drawn from its cell before
            // Clear frees it.
            SubmitGlyphs(position, glyphs->data() + pending, static_cast<int>(glyphs->size() - pending), atlas);
            pending = glyphs->size();
            atlas->Clear();
            cleared = true;
        }
    }
    SubmitGlyphs(position, glyphs->data() + pending, static_cast<int>(glyphs->size() - pending), atlas);
    return !cleared;
}

void TextRenderer::SubmitGlyphs(const PointF& position, const GlyphDrawData* glyphs, int count,
                                Internal::FontGlyphTextureCache* atlas)
{
    // Splits the glyphs so that no call exceeds MaxCharacters: with a limit of 100, 250 glyphs
    // would go as 100, 100 and 50. A count of 0 submits nothing, as when a flush fell on the last
    // glyph.
    for (int done = 0; done < count; done += TextRendererCore::MaxCharacters) {
        const int batch = std::min(TextRendererCore::MaxCharacters, count - done);
        if (mManager->IsThreaded()) {
            mManager->GetPrimaryRenderingCommandList()->AddCreatedCommand<RenderCommand_DrawGlyphsInternal>(
                mCore.Get(), position, glyphs + done, batch, atlas);
        } else {
            mCore->DrawGlyphsInternal(position, glyphs + done, batch, atlas);
            // Drawn at once, since the caller may empty the atlas right after this returns.
            mCore->Flush(atlas);
        }
    }
}

}  // namespace zv::detail
