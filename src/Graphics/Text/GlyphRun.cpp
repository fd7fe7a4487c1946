/*
 * Holds one text with its font and alignment, and works out its size, its laid-out items and its
 * glyph atlas only when asked. Changes set two dirty flags, and the getters run the layout engine
 * to clear them: measuring settles the size alone, a full layout settles both. Initialize has to
 * come first, since the setters and these getters throw without it.
 */
#include "Graphics/Text/GlyphRun.h"

#include "Base/Exception.h"
#include "Graphics/GraphicsManager.h"
#include "Graphics/Text/Font.h"
#include "Graphics/Text/FontManager.h"
#include "Graphics/Text/TextLayoutEngine.h"
#include "Text/EncodingConverter.h"

#include <cstring>
#include <utility>

namespace zv {

GlyphRun::GlyphRun() = default;

GlyphRun::~GlyphRun() = default;

void GlyphRun::Initialize(FontManager* manager)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("manager"));
    }
    if (mManager != nullptr) {
        ZV_THROW(InvalidOperationException("the glyph run is initialised already"));
    }
    auto engine = std::make_unique<TextLayoutEngine>();
    engine->SetFont(manager->GetDefaultFont());
    // The members are set only after the engine has its font, so a throw above leaves the run
    // uninitialised and Initialize can be called again.
    mLayoutEngine = std::move(engine);
    mManager = manager;
    MarkDirty();
}

void GlyphRun::CheckInitialized() const
{
    if (mManager == nullptr) {
        ZV_THROW(InvalidOperationException("the glyph run is not initialised"));
    }
}

void GlyphRun::MarkDirty()
{
    mSizeDirty = true;
    mItemsDirty = true;
}

// The font's own setters can change it without SetFont being called. Comparing descriptions before
// each use catches that and drops the layout and the atlas made for the old one.
void GlyphRun::CheckFontDescription()
{
    const Font* font = GetFont();
    if (font == nullptr) {
        return;
    }
    FontDescription description = FontDescription::Of(*font);
    if (description != mDescription) {
        mDescription = std::move(description);
        mAtlas = nullptr;
        MarkDirty();
    }
}

void GlyphRun::SetFont(Font* font)
{
    CheckInitialized();
    if (font == nullptr) {
        font = mManager->GetDefaultFont();
    }
    if (font == mLayoutEngine->GetFont()) {
        return;
    }
    mLayoutEngine->SetFont(font);
    mAtlas = nullptr;
    MarkDirty();
}

Font* GlyphRun::GetFont() const
{
    // Null before Initialize as well as when the engine has no font.
    return mLayoutEngine != nullptr ? mLayoutEngine->GetFont() : nullptr;
}

void GlyphRun::SetText(const String& text)
{
    CheckInitialized();
    const ByteBuffer& converted =
        mManager->GetTCharToUTF32Converter()->Convert(text.c_str(), text.GetByteCount());
    // Bytes become whole codes, so 12 bytes give 3. They are copied because the buffer belongs to
    // the converter.
    const size_t count = converted.GetSize() / sizeof(UTF32);
    std::vector<UTF32> utf32(count);
    if (count > 0) {
        std::memcpy(utf32.data(), converted.GetConstData(), count * sizeof(UTF32));
    }
    mText.swap(utf32);
    MarkDirty();
}

void GlyphRun::SetTextAlignment(TextAlignment alignment)
{
    CheckInitialized();
    mLayoutEngine->SetTextAlignment(alignment);
    MarkDirty();
}

const Size& GlyphRun::GetRenderSize()
{
    CheckInitialized();
    CheckFontDescription();
    if (mSizeDirty) {
        if (GetFont() != nullptr && !mText.empty()) {
            mLayoutEngine->Layout(mText.data(), GetTextLength(), TextLayoutEngine::MeasureOnly, &mOutput);
        } else {
            // No text or no font counts as a size of zero, not as an error.
            mOutput.AreaSize = Size::Zero;
        }
        mSizeDirty = false;
    }
    return mOutput.AreaSize;
}

const Array<TextLayoutResultItem>& GlyphRun::GetLayoutItems()
{
    CheckInitialized();
    CheckFontDescription();
    if (mItemsDirty) {
        // Cleared even when no layout follows, so the items of an earlier text do not stay behind.
        mOutput.AreaSize = Size::Zero;
        mOutput.Items.Clear();
        if (GetFont() != nullptr && !mText.empty()) {
            mLayoutEngine->Layout(mText.data(), GetTextLength(), TextLayoutEngine::All, &mOutput);
        }
        mItemsDirty = false;
        // A full layout fills in the area too, so a later GetRenderSize need not measure again.
        mSizeDirty = false;
    }
    return mOutput.Items;
}

Internal::FontGlyphTextureCache* GlyphRun::LookupFontGlyphTextureCache(GraphicsManager* manager)
{
    CheckInitialized();
    CheckFontDescription();
    // The atlas is kept until the font or its description changes. The run holds the reference,
    // and callers get a bare pointer.
    if (mAtlas.IsNull()) {
        GraphicsManager* graphics = GraphicsManager::GetInstance(manager);
        if (graphics == nullptr) {
            ZV_THROW(InvalidOperationException("A glyph run's atlas needs a graphics manager."));
        }
        mAtlas = RefPtr<Internal::FontGlyphTextureCache>(graphics->LookupGlyphTextureCache(GetFont()), false);
    }
    return mAtlas.Get();
}

}  // namespace zv
