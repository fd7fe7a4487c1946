/*
 * Drives text drawing over a recording graphics device and checks the driver calls, vertices and
 * atlas pixels that result. StubFont gives round glyph sizes, so atlas cells and quads can be
 * worked out by hand, while DejaVu Sans serves where a change of real metrics matters. A draw
 * looks up its glyphs in an atlas shared by fonts of the same description, then fills quads that
 * go out as indexed draws. Recorded work has to be run before calls or textures are read, which
 * the helpers of TextRendererTest do. The last tests start a whole graphics manager with the text
 * parts.
 */
#include "FontTestSupport.h"
#include "FrontEndFixture.h"
#include "TextDrawSupport.h"

#include "Base/Exception.h"
#include "Graphics/Bitmap.h"
#include "Graphics/CompilationException.h"
#include "Graphics/Device/IVertexBuffer.h"
#include "Graphics/Device/ScopedTextureLock.h"
#include "Graphics/GraphicsContext.h"
#include "Graphics/RenderTarget.h"
#include "Graphics/Renderer.h"
#include "Graphics/SwapChain.h"
#include "Graphics/ITextRenderer.h"
#include "Graphics/ITextSystem.h"
#include "Graphics/Text/FontGlyphTextureCache.h"
#include "Graphics/Text/FontManager.h"
#include "Graphics/Text/GlyphRun.h"
#include "Graphics/Text/TextRenderer.h"
#include "Graphics/Text/TextRendererCore.h"
#include "Graphics/Texture2D.h"
#include "Graphics/VertexBuffer.h"
#include "TextRendererShaderText.h"
#include "TextSystem.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using zv::RefPtr;
using zv::Internal::FontGlyphTextureCache;
using zv::Internal::GlyphAtlasSlot;

// A font of fixed metrics: every character advances 8 pixels and has a
// glyph of 8 x line height unless the test gives it another size.
class StubFont : public zv::Font
{
public:
    StubFont(zv::FontManager* manager, int lineHeight) : mManager(manager), mLineHeight(lineHeight) {}

    void SetName(const zv::String& family) override { mName = family; }
    const zv::String& GetName() const override { return mName; }
    void SetSize(int size) override { mSize = size; }
    int GetSize() const override { return mSize; }
    void SetBold(bool enabled) override { mBold = enabled; }
    bool IsBold() const override { return mBold; }
    void SetItalic(bool enabled) override { mItalic = enabled; }
    bool IsItalic() const override { return mItalic; }
    void SetAntiAlias(bool enabled) override { mAntiAlias = enabled; }
    bool IsAntiAlias() const override { return mAntiAlias; }
    // The atlas draws from a copy of the font, so the special glyph sizes must be copied too;
    // without them a 'W' set to 40 x 30 would reach the atlas as 8 x 16. Placements and the last
    // bitmap are results of lookups and stay behind.
    zv::Font* Copy() const override
    {
        auto* copy = new StubFont(mManager, mLineHeight);
        copy->mName = mName;
        copy->mSize = mSize;
        copy->mBold = mBold;
        copy->mItalic = mItalic;
        copy->mAntiAlias = mAntiAlias;
        copy->mGlyphSizes = mGlyphSizes;
        return copy;
    }
    int GetLineHeight() override { return mLineHeight; }
    // Chains from the previous placement: its PenX is where this glyph starts, or 0 for the first
    // of a line. Three characters thus start at 0, 8 and 16, and the advance stays 8 even for a
    // glyph of another size.
    zv::GlyphPlacement* LookupGlyphData(zv::UTF32 ch, int, zv::GlyphPlacement* previous) override
    {
        const int pen = previous != nullptr ? previous->PenX : 0;
        mPlacements.push_back(zv::GlyphPlacement());
        zv::GlyphPlacement& placement = mPlacements.back();
        placement.GlyphOrigin = zv::Point(pen, 0);
        placement.AnchorOrigin = placement.GlyphOrigin;
        placement.GlyphSize = GlyphSizeOf(ch);
        placement.PenX = pen + 8;
        return &placement;
    }
    // The returned set and its bitmap belong to the font and last until the next call, which
    // replaces both.
    zv::GlyphBitmapSet* LookupGlyphBitmap(zv::UTF32 ch, int) override
    {
        mBitmap = RefPtr<zv::Bitmap>(new zv::Bitmap(GlyphSizeOf(ch), zv::PixelFormat::A8), false);
        // An empty glyph, such as one of size 0 x 0, has no bytes to fill.
        if (mBitmap->GetByteCount() > 0) {
            std::memset(mBitmap->GetBitmapBuffer().GetData(), 0xFF, mBitmap->GetByteCount());
        }
        mSet.CoverageBitmap = mBitmap.Get();
        return &mSet;
    }
    zv::FontManager* GetManager() const override { return mManager; }

    void SetGlyphSize(zv::UTF32 ch, const zv::Size& size) { mGlyphSizes[ch] = size; }

private:
    zv::Size GlyphSizeOf(zv::UTF32 ch) const
    {
        auto found = mGlyphSizes.find(ch);
        return found != mGlyphSizes.end() ? found->second : zv::Size(8, mLineHeight);
    }

    // Not owned: the manager must outlive its stubs.
    zv::FontManager* mManager;
    int mLineHeight;
    zv::String mName = "Stub";
    int mSize = 12;
    bool mBold = false;
    bool mItalic = false;
    bool mAntiAlias = true;
    std::map<zv::UTF32, zv::Size> mGlyphSizes;
    // A deque, because adding at its end leaves earlier elements where they are. Callers hold
    // pointers to placements and pass them back as previous; a vector would move them when it
    // grows.
    std::deque<zv::GlyphPlacement> mPlacements;
    RefPtr<zv::Bitmap> mBitmap;
    zv::GlyphBitmapSet mSet;
};

// Describes the effect the recording device reports for the text shader. The pixel step is
// declared on request, so both forms of the shader can be tested.
zvtest::EffectDescription TextEffect(bool withPixelStep)
{
    using zv::ShaderVariableType;
    zvtest::EffectDescription effect;
    effect.variables = {
        {"g_worldMatrix", "", {ShaderVariableType::Matrix, 4, 4, 0}, {}},
        {"g_viewProjMatrix", "", {ShaderVariableType::Matrix, 4, 4, 0}, {}},
        {"g_tone", "", {ShaderVariableType::Vector, 1, 4, 0}, {}},
        {"g_texture", "", {ShaderVariableType::DeviceTexture, 0, 0, 0}, {}},
    };
    if (withPixelStep) {
        effect.variables.push_back({"g_pixelStep", "", {ShaderVariableType::Vector, 1, 2, 0}, {}});
    }
    effect.techniques = {{"Main", {"Main"}}};
    return effect;
}

std::string ShaderText()
{
    // Built from the stated size rather than up to a terminating zero.
    return std::string(zv::detail::TextRendererShaderText, zv::detail::TextRendererShaderTextSize);
}

// The text parts handed to a graphics manager over the recording driver,
// with DejaVu Sans registered and a text renderer of its own.
class TextRendererTest : public zvtest::FrontEndTest
{
protected:
    void SetUp() override
    {
        FrontEndTest::SetUp();
        // Added before the text system is created and handed over, so the effect is known by the
        // time the text shader is compiled. mWithPixelStep must have its value by now.
        Device()->AddEffect(ShaderText(), TextEffect(mWithPixelStep));
        mText = zv::detail::CreateTextSystem();
        mText->Initialize(mFiles.Get());
        const zvtest::Bytes sans = zvtest::DejaVuSans();
        mText->GetFontManager()->RegisterFontData(sans.data(), sans.size());
        // The manager gets a plain pointer; mText keeps the ownership, so TearDown detaches it
        // before finalizing.
        mManager->SetTextSystem(mText.get());
        mRenderer = mText->CreateTextRenderer(mManager.Get());
    }
    void TearDown() override
    {
        // Undoes SetUp from its end: the renderer goes first, then the manager lets go of the text
        // system, and then that is finalized, while the base fixture is still up.
        mRenderer = nullptr;
        mManager->SetTextSystem(nullptr);
        mText->Finalize();
        FrontEndTest::TearDown();
    }

    // Atlases are found by the font's description, in which a line height has no setting. Stubs of
    // different line heights in one test therefore need different names.
    RefPtr<StubFont> MakeStub(int lineHeight, const char* name = "Stub")
    {
        RefPtr<StubFont> font(new StubFont(mText->GetFontManager(), lineHeight), false);
        font->SetName(name);
        return font;
    }
    // While the returned reference lives the atlas counts as in use; once nobody holds it, the
    // cache may park it.
    RefPtr<FontGlyphTextureCache> Atlas(zv::Font* font)
    {
        return RefPtr<FontGlyphTextureCache>(mManager->LookupGlyphTextureCache(font), false);
    }
    // Primitive counts of the indexed draws, in order.
    std::vector<int> IndexedDraws()
    {
        // The calls reach the recorder when the recorded work runs. They are not cleared here, so
        // a second use in one test also returns the earlier draws.
        RunRecorded();
        std::vector<int> counts;
        for (const zvtest::DriverCall& call : Device()->GetCalls("Renderer.DrawPrimitiveIndexed")) {
            // The primitive count is the last argument, so the text after the last comma is
            // parsed; stoi skips the space in front. Each character makes two triangles, so "AB"
            // gives 4.
            counts.push_back(std::stoi(call.arguments.substr(call.arguments.rfind(',') + 1)));
        }
        return counts;
    }
    zv::detail::TextRendererCore* Core()
    {
        // The cast relies on CreateTextSystem returning a TextSystem.
        return static_cast<zv::detail::TextSystem*>(mText.get())->GetTextRendererCore();
    }
    // The vertices of the last batch, as the device holds them.
    std::vector<zv::detail::TextRendererCore::Vertex> LastVertices(int count)
    {
        RunRecorded();
        const auto* vertices = static_cast<const zv::detail::TextRendererCore::Vertex*>(
            Core()->GetVertexBuffer()->GetDeviceObject()->Lock());
        std::vector<zv::detail::TextRendererCore::Vertex> copy(vertices, vertices + count);
        Core()->GetVertexBuffer()->GetDeviceObject()->Unlock();
        return copy;
    }
    // UTF-32 straight in: the system code page may hold none of it.
    void Draw(const std::u32string& text)
    {
        std::vector<zv::UTF32> codes(text.begin(), text.end());
        static_cast<zv::detail::TextRenderer*>(mRenderer.Get())
            ->DrawUTF32String(codes.data(), static_cast<int>(codes.size()), zv::PointF(0, 0));
    }

    // Read by SetUp, so a derived fixture has to set it before calling the base.
    bool mWithPixelStep = false;
    std::unique_ptr<zv::detail::ITextSystem> mText;
    RefPtr<zv::detail::ITextRenderer> mRenderer;
};

TEST_P(TextRendererTest, AnAtlasOfLineHeight16TakesItsFirstCellFirstAndGrowsAsGlyphsArrive)
{
    RefPtr<StubFont> font = MakeStub(16);
    RefPtr<FontGlyphTextureCache> atlas = Atlas(font.Get());
    // The texture starts as one square cell of the line height. At full size it has 46 columns and
    // 45 rows of 16 pixels: 46 * 45 = 2070 cells hold the 2048 glyphs, while 45 * 45 = 2025 would
    // not.
    EXPECT_EQ(zv::Size(16, 16), atlas->GetTexture()->GetSize());
    EXPECT_EQ(zv::Size(736, 720), atlas->GetFullTextureSize());
    EXPECT_EQ(2048, atlas->GetCapacity());

    GlyphAtlasSlot first, again;
    // Starts as true so that the check below proves LookupGlyph writes it.
    bool flush = true;
    atlas->LookupGlyph('A', &first, &flush);
    EXPECT_FALSE(flush);
    atlas->LookupGlyph('A', &again, &flush);
    EXPECT_EQ(zv::Rect(0, 0, 8, 16), first.SourceRect);
    EXPECT_EQ(first.SourceRect, again.SourceRect);
    EXPECT_EQ(0, again.StrokeOffset);
    EXPECT_EQ(1, atlas->GetCachedGlyphCount());
    RunRecorded();
    // Two lookups of 'A' copy its pixels once; the second finds the glyph already there.
    EXPECT_EQ(1u, Device()->GetCalls("Texture.SetSubData").size());
    EXPECT_EQ(zv::Size(16, 16), atlas->GetTexture()->GetSize()) << "the first glyph fits the first cell";

    // The columns double, then the rows; the glyphs drawn before keep their
    // places in each new texture.
    struct Step
    {
        int glyphs;
        zv::Size texture;
        zv::Rect last;
    };
    // Columns double from 1 up to the full 46, so 32 is followed by 46 and not 64. Glyph 47 opens
    // the second row at y 16. Two rows hold 92 glyphs, so glyph 93 starts the third at y 32, and
    // the rows double from 2 to 4, a height of 64.
    const Step steps[] = {
        {2, zv::Size(32, 16), zv::Rect(16, 0, 8, 16)},   {3, zv::Size(64, 16), zv::Rect(32, 0, 8, 16)},
        {46, zv::Size(736, 16), zv::Rect(720, 0, 8, 16)}, {47, zv::Size(736, 32), zv::Rect(0, 16, 8, 16)},
        {93, zv::Size(736, 64), zv::Rect(0, 32, 8, 16)},
    };
    zv::UTF32 next = 'B';
    for (const Step& step : steps) {
        GlyphAtlasSlot slot;
        // Each code is new, so each lookup adds one glyph, and slot ends up holding the last one
        // of the step.
        while (atlas->GetCachedGlyphCount() < step.glyphs) {
            atlas->LookupGlyph(next++, &slot, &flush);
        }
        EXPECT_EQ(step.last, slot.SourceRect) << step.glyphs;
        EXPECT_EQ(step.texture, atlas->GetTexture()->GetSize()) << step.glyphs;
    }
    atlas->LookupGlyph('A', &again, &flush);
    EXPECT_EQ(first.SourceRect, again.SourceRect);
    // Growth and glyph copies are recorded work as well; they must have run before the texture is
    // locked.
    RunRecorded();
    zv::Driver::ScopedTextureLock lock(atlas->GetGlyphsTexture());
    // Full coverage through the blitter's 8-bit arithmetic, at the first
    // and the last cell, and nothing beside them.
    EXPECT_EQ(254, zvtest::PixelAt(lock.GetBitmap(), 0, 0).a);
    EXPECT_EQ(254, zvtest::PixelAt(lock.GetBitmap(), 7, 15).a);
    // Pixel 8 is inside the first cell but beside its 8-pixel glyph. Further down, (0, 32) belongs
    // to glyph 93 and (16, 32) to the next cell, still empty.
    EXPECT_EQ(0, zvtest::PixelAt(lock.GetBitmap(), 8, 0).a);
    EXPECT_EQ(254, zvtest::PixelAt(lock.GetBitmap(), 0, 32).a);
    EXPECT_EQ(0, zvtest::PixelAt(lock.GetBitmap(), 16, 32).a);
}

TEST_P(TextRendererTest, AGlyphLargerThanItsCellKeepsToIt)
{
    RefPtr<StubFont> font = MakeStub(16);
    font->SetGlyphSize('W', zv::Size(40, 30));
    RefPtr<FontGlyphTextureCache> atlas = Atlas(font.Get());
    GlyphAtlasSlot slot;
    bool flush = false;
    atlas->LookupGlyph('W', &slot, &flush);
    // The glyph is 40 x 30 but is cut to its 16 x 16 cell, so it cannot overwrite its neighbours.
    EXPECT_EQ(zv::Rect(0, 0, 16, 16), slot.SourceRect);
    RunRecorded();
    const std::vector<zvtest::DriverCall> copies = Device()->GetCalls("Texture.SetSubData");
    ASSERT_EQ(1u, copies.size());
    // The third number is the byte count: 16 * 16 pixels of 4 bytes make 1024.
    EXPECT_EQ("0, 0, 1024, 16, 16", copies[0].arguments);
}

TEST_P(TextRendererTest, TheAtlasSideStaysWithinTheLimit)
{
    struct Case
    {
        int lineHeight;
        zv::Size full;
        int capacity;
    };
    // At 89 the 46 columns still fit, 46 * 89 = 4094. At 200 only 20 cells fit along a side of
    // 4096, which lowers the capacity to 20 * 20 = 400. A line of 5000 is larger than the limit,
    // so its single cell is cut to 4096.
    const Case cases[] = {
        {16, zv::Size(736, 720), 2048},
        {89, zv::Size(4094, 4005), 2048},
        {200, zv::Size(4000, 4000), 400},
        {5000, zv::Size(4096, 4096), 1},
    };
    for (const Case& c : cases) {
        RefPtr<StubFont> font = MakeStub(c.lineHeight, ("Stub" + std::to_string(c.lineHeight)).c_str());
        RefPtr<FontGlyphTextureCache> atlas = Atlas(font.Get());
        EXPECT_EQ(c.full, atlas->GetFullTextureSize()) << c.lineHeight;
        EXPECT_EQ(c.capacity, atlas->GetCapacity()) << c.lineHeight;
        EXPECT_EQ(atlas->GetCellSize(), atlas->GetTexture()->GetSize()) << c.lineHeight;
    }
}

TEST_P(TextRendererTest, AtlasesAreKeyedByTheWholeDescription)
{
    // Makes a new font object each time, so an atlas found twice was found by description and not
    // by object.
    auto make = [this](int size, bool bold) {
        RefPtr<zv::Font> font = mText->MakeFont();
        font->SetName("DejaVu Sans");
        font->SetSize(size);
        font->SetBold(bold);
        return font;
    };
    RefPtr<zv::Font> small = make(12, false);
    RefPtr<zv::Font> sameAgain = make(12, false);
    RefPtr<zv::Font> large = make(268, false);
    RefPtr<zv::Font> bold = make(12, true);
    // Held to the end of the test, so the comparisons below are made against an atlas that still
    // exists.
    RefPtr<FontGlyphTextureCache> a = Atlas(small.Get());
    EXPECT_EQ(a.Get(), Atlas(sameAgain.Get()).Get());
    RefPtr<FontGlyphTextureCache> b = Atlas(large.Get());
    EXPECT_NE(a.Get(), b.Get());
    EXPECT_LE(b->GetTexture()->GetSize().width, FontGlyphTextureCache::MaxTextureSide);
    EXPECT_NE(a.Get(), Atlas(bold.Get()).Get());
    // Two families never share one either.
    RefPtr<StubFont> other = MakeStub(16, "Other");
    other->SetSize(12);
    EXPECT_NE(a.Get(), Atlas(other.Get()).Get());
}

// Atlases are shared by description. A font changed after it drew must
// change neither the atlas of its old description nor the other fonts that
// share it.
TEST_P(TextRendererTest, AnAtlasKeepsItsOwnCopyOfTheFont)
{
    auto make = [this](int size) {
        RefPtr<zv::Font> font = mText->MakeFont();
        font->SetName("DejaVu Sans");
        font->SetSize(size);
        font->SetAntiAlias(true);
        return font;
    };
    // The font is a temporary that lives to the end of the statement, so the height is read from
    // its placement before the font goes.
    const int height12 = make(12)->LookupGlyphData('A', 0, nullptr)->GlyphSize.height;
    const int height40 = make(40)->LookupGlyphData('A', 0, nullptr)->GlyphSize.height;
    // Were the two heights equal, the vertex checks below could not tell which size was drawn.
    ASSERT_LT(height12, height40);

    RefPtr<zv::Font> changed = make(12);
    mRenderer->SetFont(changed.Get());
    mRenderer->DrawString("A", 1, zv::PointF(0, 0));
    // Looked up before the size changes, because afterwards this font leads to another
    // description.
    RefPtr<FontGlyphTextureCache> atlas = Atlas(changed.Get());
    changed->SetSize(40);

    RefPtr<zv::Font> other = make(12);
    EXPECT_EQ(atlas.Get(), Atlas(other.Get()).Get());
    EXPECT_NE(changed.Get(), atlas->GetFont());
    EXPECT_EQ(12, atlas->GetFont()->GetSize());
    mRenderer->SetFont(other.Get());
    mRenderer->DrawString("A", 1, zv::PointF(0, 0));
    auto vertices = LastVertices(2);
    // The first two vertices of a quad are the upper and lower corner of one side, so their
    // distance in Y is the glyph height.
    EXPECT_EQ(static_cast<float>(height12), vertices[1].Position.Y - vertices[0].Position.Y);

    // The changed font draws at its new size, from an atlas of its own.
    mRenderer->SetFont(changed.Get());
    mRenderer->DrawString("A", 1, zv::PointF(0, 0));
    vertices = LastVertices(2);
    EXPECT_EQ(static_cast<float>(height40), vertices[1].Position.Y - vertices[0].Position.Y);
    EXPECT_NE(atlas.Get(), Atlas(changed.Get()).Get());
}

// A run keeps its font object; changing that object lays the text out
// again, with the atlas of the new description.
TEST_P(TextRendererTest, AGlyphRunLaysOutAgainWhenItsFontChanges)
{
    RefPtr<zv::Font> font = mText->MakeFont();
    font->SetName("DejaVu Sans");
    font->SetSize(12);
    RefPtr<zv::Font> reference = mText->MakeFont();
    reference->SetName("DejaVu Sans");
    reference->SetSize(40);
    const int height40 = reference->LookupGlyphData('A', 0, nullptr)->GlyphSize.height;

    RefPtr<zv::GlyphRun> run(new zv::GlyphRun(), false);
    run->Initialize(mText->GetFontManager());
    run->SetFont(font.Get());
    run->SetText("A");
    const zv::Size small = run->GetRenderSize();
    EXPECT_EQ(12, run->LookupFontGlyphTextureCache(mManager.Get())->GetFont()->GetSize());
    // Laying out once before the change gives the run items to keep; stale ones would then fail
    // the checks below.
    ASSERT_EQ(1, run->GetLayoutItems().GetCount());

    // The run is not told of this change. It has to notice by itself that the font it holds has
    // another size than the one it was laid out with.
    font->SetSize(40);
    EXPECT_EQ(reference->GetLineHeight(), run->GetRenderSize().height);
    EXPECT_GT(run->GetRenderSize().width, small.width);
    EXPECT_EQ(height40, run->GetLayoutItems()[0].GlyphSize.height);
    EXPECT_EQ(40, run->LookupFontGlyphTextureCache(mManager.Get())->GetFont()->GetSize());
    // Measuring through the font's own scratch run sees it too.
    EXPECT_EQ(reference->GetTextSize("A"), font->GetTextSize("A"));
    font->SetSize(12);
    EXPECT_EQ(small, font->GetTextSize("A"));
}

// One "A" at each size from 10 to 120, each font released after drawing:
// every atlas holds one cell, and the parked ones stay within the cache's
// memory bound. Before, each atlas was allocated whole (up to 4096 x 4096)
// and parked atlases counted no memory: over 1 GiB stayed resident.
TEST_P(TextRendererTest, ReleasedAtlasesHoldWhatTheyDrewWithinTheMemoryBound)
{
    // 64 MiB.
    constexpr uint64_t Bound = uint64_t(64) << 20;
    zv::CacheManager* cache = mManager->GetGlyphTextureCache();
    uint64_t textureBytes = 0;
    uint64_t charged = 0;
    for (int size = 10; size <= 120; ++size) {
        RefPtr<zv::Font> font = mText->MakeFont();
        font->SetName("DejaVu Sans");
        font->SetSize(size);
        mRenderer->SetFont(font.Get());
        mRenderer->DrawString("A", 1, zv::PointF(0, 0));
        RunRecorded();
        RefPtr<FontGlyphTextureCache> atlas = Atlas(font.Get());
        const zv::Size side = atlas->GetTexture()->GetSize();
        EXPECT_EQ(atlas->GetCellSize(), side) << size;
        textureBytes += uint64_t(side.width) * side.height * 4;
        charged += atlas->GetCacheObjectInfo().memorySize;
        // The charge counts the texture twice, once for the device and once for its CPU copy, at 4
        // bytes a pixel. A cell of 16 x 16 would be charged 2048 bytes.
        EXPECT_EQ(2u * side.width * side.height * 4, atlas->GetCacheObjectInfo().memorySize) << size;
        // Takes the font away from the renderer, so that nothing holds the atlas once this round's
        // references end and the cache can park it.
        mRenderer->SetFont(nullptr);
    }
    EXPECT_LT(textureBytes, uint64_t(8) << 20);
    // The sizes 10 to 120 are 111 descriptions, and each leaves one parked atlas.
    EXPECT_EQ(111, cache->GetUnusedCount());
    EXPECT_EQ(charged, cache->GetUnusedMemory());

    // Large atlases: 129 cells of 128 x 128, 32 to a row, make a texture of
    // 4096 x 1024, 32 MiB with its CPU copy. Three of them parked pass the
    // bound, and the oldest go first: the small ones, then the first large
    // one.
    uint64_t large = 0;
    for (int i = 0; i < 3; ++i) {
        // A name for each round, or all three would share one atlas.
        RefPtr<StubFont> stub = MakeStub(128, ("Large" + std::to_string(i)).c_str());
        RefPtr<FontGlyphTextureCache> atlas = Atlas(stub.Get());
        GlyphAtlasSlot slot;
        bool flush = false;
        for (zv::UTF32 ch = 0x4E00; ch < 0x4E00 + 129; ++ch) {
            atlas->LookupGlyph(ch, &slot, &flush);
        }
        // 129 cells need a fifth row, and the rows double from 4 to 8: 8 * 128 = 1024.
        EXPECT_EQ(zv::Size(4096, 1024), atlas->GetTexture()->GetSize());
        large = atlas->GetCacheObjectInfo().memorySize;
        RunRecorded();
    }
    EXPECT_EQ(Bound / 2, large);
    // Three atlases of 32 MiB would be 96 MiB. Dropping the first leaves two, exactly 64 MiB, so a
    // cache filled up to the bound is still within it.
    EXPECT_EQ(2, cache->GetUnusedCount());
    EXPECT_EQ(Bound, cache->GetUnusedMemory());
}

TEST_P(TextRendererTest, TwoCharactersAreOneIndexedDrawOfFourTriangles)
{
    // A count of -1 draws up to the end of the string.
    mRenderer->DrawString("AB", -1, zv::PointF(0, 0));
    EXPECT_EQ(std::vector<int>{4}, IndexedDraws());
    EXPECT_EQ(1u, Device()->GetCalls("ShaderPass.Apply").size());
}

TEST_P(TextRendererTest, LongTextsDrawInBatchesOf512)
{
    // The stub's only reference here ends with this statement, so the renderer has to hold one of
    // its own.
    mRenderer->SetFont(MakeStub(16).Get());
    mRenderer->DrawString(std::string(1500, 'x').c_str(), -1, zv::PointF(0, 0));
    // 1500 = 512 + 512 + 476 characters, at two triangles each.
    EXPECT_EQ((std::vector<int>{1024, 1024, 952}), IndexedDraws());
}

TEST_P(TextRendererTest, AFullAtlasIsDrawnFromThenEmptied)
{
    RefPtr<StubFont> font = MakeStub(16);
    mRenderer->SetFont(font.Get());
    std::u32string text;
    // All 3000 characters differ, so each needs a cell of its own and the atlas fills up after
    // 2048.
    for (char32_t c = 0x4E00; c < 0x4E00 + 3000; ++c) {
        text += c;
    }
    Draw(text);
    // The 2048 glyphs of the full atlas make four whole batches. The remaining 952 make one of 512
    // and one of 440, which is 880 triangles.
    EXPECT_EQ((std::vector<int>{1024, 1024, 1024, 1024, 1024, 880}), IndexedDraws());
    RefPtr<FontGlyphTextureCache> atlas = Atlas(font.Get());
    EXPECT_EQ(3000 - 2048, atlas->GetCachedGlyphCount());

    // The 2,049th character reuses the first cell, after the draw that
    // still reads the first character from it.
    std::vector<std::string> order;
    for (const zvtest::DriverCall& call : Device()->GetCalls()) {
        if (call.name == "Renderer.DrawPrimitiveIndexed" ||
            (call.name == "Texture.SetSubData" && call.arguments == "0, 0, 512, 8, 16")) {
            order.push_back(call.name);
        }
    }
    // The filter keeps the draws and the copies into the first cell, 8 * 16 * 4 = 512 bytes. The
    // second such copy must come after four draws: earlier, it would change a cell that those
    // draws have yet to read.
    const std::vector<std::string> expected = {
        "Texture.SetSubData",           "Renderer.DrawPrimitiveIndexed", "Renderer.DrawPrimitiveIndexed",
        "Renderer.DrawPrimitiveIndexed", "Renderer.DrawPrimitiveIndexed", "Texture.SetSubData",
        "Renderer.DrawPrimitiveIndexed", "Renderer.DrawPrimitiveIndexed",
    };
    EXPECT_EQ(expected, order);
}

TEST_P(TextRendererTest, AnEmptyGlyphStillMakesItsQuad)
{
    RefPtr<StubFont> font = MakeStub(16);
    font->SetGlyphSize(' ', zv::Size(0, 0));
    mRenderer->SetFont(font.Get());
    mRenderer->DrawString(" ", 1, zv::PointF(5, 7));
    // The quad is drawn with no area: all four corners lie on the given point. Keeping it means
    // every character takes four vertices.
    EXPECT_EQ(std::vector<int>{2}, IndexedDraws());
    const auto vertices = LastVertices(4);
    for (const auto& vertex : vertices) {
        EXPECT_EQ(5.0f, vertex.Position.X);
        EXPECT_EQ(7.0f, vertex.Position.Y);
        EXPECT_EQ(1.0f, vertex.Color.W);
    }
}

// The flags are tried as left, right, then centre, and none at all means left. The text is 16
// wide, so in an area at x 10 of width 100 right alignment starts at 10 + 100 - 16 = 94 and centre
// at 10 + 42 = 52. Centre together with right gives 94.
TEST_P(TextRendererTest, TheFirstAlignmentFlagWins)
{
    struct Case
    {
        int flags;
        float left;
    };
    // Two 8-pixel characters in a 100-pixel area.
    const Case cases[] = {
        {zv::StringFormatFlags::LeftAlignment | zv::StringFormatFlags::RightAlignment, 10.0f},
        {zv::StringFormatFlags::CenterAlignment | zv::StringFormatFlags::RightAlignment, 94.0f},
        {zv::StringFormatFlags::CenterAlignment, 52.0f},
        {0, 10.0f},
    };
    mRenderer->SetFont(MakeStub(16).Get());
    for (const Case& c : cases) {
        mRenderer->DrawString("ab", 2, zv::RectF(10, 20, 100, 50), zv::StringFormatFlags(c.flags));
        const auto vertices = LastVertices(1);
        EXPECT_EQ(c.left, vertices[0].Position.X) << c.flags;
        EXPECT_EQ(20.0f, vertices[0].Position.Y) << c.flags;
    }
}

TEST_P(TextRendererTest, BadTextDrawsNothing)
{
    mRenderer->DrawString(nullptr, -1, zv::PointF(0, 0));
    mRenderer->DrawString("", -1, zv::PointF(0, 0));
    mRenderer->DrawString("abc", 0, zv::PointF(0, 0));
    static_cast<zv::detail::TextRenderer*>(mRenderer.Get())->DrawGlyphRun(zv::PointF(0, 0), nullptr);
    // Null text, empty text, a count of 0 and a null run must each end without a draw.
    EXPECT_TRUE(IndexedDraws().empty());
    // A null font is the default one.
    mRenderer->SetFont(nullptr);
    // The count cuts the text short: two of the three characters are drawn, giving four triangles.
    mRenderer->DrawString("abc", 2, zv::PointF(0, 0));
    EXPECT_EQ(std::vector<int>{4}, IndexedDraws());
}

TEST_P(TextRendererTest, AGlyphRunDrawsThroughItsOwnAtlas)
{
    RefPtr<zv::GlyphRun> run(new zv::GlyphRun(), false);
    run->Initialize(mText->GetFontManager());
    run->SetFont(MakeStub(16).Get());
    run->SetText("abc");
    static_cast<zv::detail::TextRenderer*>(mRenderer.Get())->DrawGlyphRun(zv::Point(3, 4), run.Get());
    EXPECT_EQ(std::vector<int>{6}, IndexedDraws());
    // The run finds the atlas that was just drawn from, with its three different characters in it.
    EXPECT_EQ(3, run->LookupFontGlyphTextureCache(mManager.Get())->GetCachedGlyphCount());
}

TEST_P(TextRendererTest, TheGraphicsContextDrawsTextThroughTheTextParts)
{
    zv::Details::Renderer* renderer = mManager->GetRenderer();
    renderer->Begin();
    renderer->SetRenderTarget(0, mManager->GetMainSwapChain()->GetBackBuffer());
    zv::GraphicsContext* context = mManager->GetGraphicsContext();
    context->Set2DRenderingMode(0.0f, 1.0f);
    context->SetFont(MakeStub(16).Get());
    // Setting up the frame records calls of its own. They are run and cleared here, so the check
    // after the empty text sees what that text caused and nothing else.
    RunRecorded();
    Device()->ClearCalls();
    context->DrawText("", zv::PointF(1, 2));
    RunRecorded();
    EXPECT_TRUE(Device()->GetCalls().empty());
    context->DrawText("Hi", zv::PointF(1, 2));
    context->DrawText("Hi", zv::RectF(0, 0, 50, 20), zv::StringFormatFlags::RightAlignment);
    // The two texts use the same font and still go out as two draws, one for each call.
    EXPECT_EQ((std::vector<int>{4, 4}), IndexedDraws());
    renderer->End();
}

TEST_P(TextRendererTest, AFrontEndThatIsGoneIsNotFlushed)
{
    RefPtr<zv::detail::ITextRenderer> second = mText->CreateTextRenderer(mManager.Get());
    second->DrawString("a", 1, zv::PointF(0, 0));
    // Drawing with another renderer flushes the front end that was active before. A renderer that
    // goes away must therefore stop being the active one, or the next draw would call into a
    // destroyed object.
    second = nullptr;
    mRenderer->DrawString("b", 1, zv::PointF(0, 0));
    EXPECT_EQ((std::vector<int>{2, 2}), IndexedDraws());
}

TEST_P(TextRendererTest, TextDrawsTheSameOnANewDevice)
{
    if (Threaded()) {
        GTEST_SKIP() << "the device changes only without a rendering thread";
    }
    RefPtr<StubFont> font = MakeStub(16);
    mRenderer->SetFont(font.Get());
    // Drawn on the old device first, so that the atlas already holds both glyphs when the device
    // changes.
    mRenderer->DrawString("ab", 2, zv::PointF(0, 0));
    auto device = zv::NewObject<zvtest::RecordingGraphicsDevice>(zv::GraphicsAPI::OpenGL);
    device->Initialize(zv::Size(64, 48));
    // Must be there before ChangeDevice, since the text shader has to be made again on the new
    // device.
    device->AddEffect(ShaderText(), TextEffect(false));
    mDevices.push_back(device);
    mManager->ChangeDevice(device.Get());

    mRenderer->DrawString("ab", 2, zv::PointF(0, 0));
    EXPECT_EQ(std::vector<int>{4}, IndexedDraws());
    // World and view-projection matrices are both sent again: values set on the old device's
    // shader do not exist on this one.
    EXPECT_EQ(2u, Device()->GetCalls("ShaderVariable.SetMatrix").size());
    // The atlas came over with its glyphs: nothing copied again.
    EXPECT_TRUE(Device()->GetCalls("Texture.SetSubData").empty());
    RefPtr<FontGlyphTextureCache> atlas = Atlas(font.Get());
    zv::Driver::ScopedTextureLock lock(atlas->GetGlyphsTexture());
    // Full coverage through the blitter's 8-bit arithmetic.
    EXPECT_EQ(254, zvtest::PixelAt(lock.GetBitmap(), 0, 0).a);
    EXPECT_EQ(254, zvtest::PixelAt(lock.GetBitmap(), 7, 15).a);
    EXPECT_EQ(0, zvtest::PixelAt(lock.GetBitmap(), 8, 0).a);
    EXPECT_EQ(254, zvtest::PixelAt(lock.GetBitmap(), 16, 0).a) << "the second glyph, after a growth";
}

// Text drawn frame after frame keeps its layout. Each change that affects
// it, made after a few frames, draws what a renderer that never drew
// before draws in the new state: positions and atlas rectangles of every
// glyph.
TEST_P(TextRendererTest, AKeptLayoutFollowsEveryChangeThatAffectsIt)
{
    struct Setup
    {
        // Changes act on this shared font object, not on a copy, so the renderer meets the same
        // font with other settings.
        RefPtr<zv::Font> font;
        std::string text = "AVA Wave, Tj";
        // Takes precedence over text when it is not empty.
        std::u32string utf32;
        bool inArea = false;
        int flags = 0;
        zv::RectF area = zv::RectF(4, 6, 300, 40);
    };
    const auto makeFont = [this](int size) {
        RefPtr<zv::Font> font = mText->MakeFont();
        font->SetName("DejaVu Sans");
        font->SetSize(size);
        font->SetAntiAlias(true);
        return font;
    };
    struct Case
    {
        const char* name;
        // before builds the state that the first frames draw; change then alters it while the
        // renderer still keeps the layout of those frames.
        std::function<void(Setup&)> before;
        std::function<void(Setup&)> change;
    };
    const auto none = [](Setup&) {};
    const auto centred = [](Setup& s) {
        s.inArea = true;
        s.flags = zv::StringFormatFlags::CenterAlignment;
    };
    // Each change touches one input of the layout. In the first, index 4 is the 'W' of "Wave", so
    // the length stays the same and comparing lengths alone would miss it.
    const Case cases[] = {
        {"one character", none, [](Setup& s) { s.text[4] = 'M'; }},
        {"shorter text", none, [](Setup& s) { s.text.pop_back(); }},
        {"longer text", none, [](Setup& s) { s.text += " AV"; }},
        {"size of the same font", none, [](Setup& s) { s.font->SetSize(21); }},
        {"bold on the same font", none, [](Setup& s) { s.font->SetBold(true); }},
        {"italic on the same font", none, [](Setup& s) { s.font->SetItalic(true); }},
        {"family of the same font", none, [](Setup& s) { s.font->SetName("DejaVu Serif"); }},
        {"another font", none, [&](Setup& s) { s.font = makeFont(9); }},
        {"into an area", none, centred},
        {"alignment", centred, [](Setup& s) { s.flags = zv::StringFormatFlags::RightAlignment; }},
        {"area width", centred, [](Setup& s) { s.area.width = 131; }},
        {"area width below the text", centred, [](Setup& s) { s.area.width = 20; }},
        {"atlas cleared", none,
         [this](Setup& s) {
             // Text, font and position all stay the same here. What goes stale are the atlas
             // rectangles, since after this "zq" lies in the cells that the kept layout still
             // points to.
             Atlas(s.font.Get())->Clear();
             // Other glyphs take the first cells.
             mRenderer->SetFont(s.font.Get());
             mRenderer->DrawString("zq", 2, zv::PointF(0, 0));
         }},
        {"UTF-32 text", [](Setup& s) { s.utf32 = U"AVA \u00C5ngstr\u00F6m"; },
         [](Setup& s) { s.utf32[1] = U'W'; }},
    };
    // Needed by the case that renames the font to this family.
    const zvtest::Bytes serif = zvtest::DejaVuSerif();
    mText->GetFontManager()->RegisterFontData(serif.data(), serif.size());
    // Where the glyphs of a draw of the renderer lie and what they read.
    const auto draw = [this](zv::detail::ITextRenderer* renderer, const Setup& s) {
        renderer->SetFont(s.font.Get());
        int count = 0;
        if (!s.utf32.empty()) {
            std::vector<zv::UTF32> codes(s.utf32.begin(), s.utf32.end());
            static_cast<zv::detail::TextRenderer*>(renderer)->DrawUTF32String(
                codes.data(), static_cast<int>(codes.size()), zv::PointF(3, 5));
            count = static_cast<int>(codes.size());
        } else if (s.inArea) {
            renderer->DrawString(s.text.c_str(), -1, s.area, zv::StringFormatFlags(s.flags));
            count = static_cast<int>(s.text.size());
        } else {
            renderer->DrawString(s.text.c_str(), -1, zv::PointF(3, 5));
            // Bytes equal characters because these texts are ASCII. Spaces count too, as each of
            // them makes a quad.
            count = static_cast<int>(s.text.size());
        }
        std::vector<float> placed;
        // Twelve characters give 48 vertices and 192 numbers. The texts must stay within one batch
        // of 512 characters, or the buffer would hold only a part of them.
        for (const auto& vertex : LastVertices(4 * count)) {
            placed.insert(placed.end(), {vertex.Position.X, vertex.Position.Y, vertex.TexUV.X, vertex.TexUV.Y});
        }
        return placed;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Setup setup;
        setup.font = makeFont(15);
        c.before(setup);
        std::vector<float> first;
        for (int frame = 0; frame < 3; ++frame) {
            const std::vector<float> placed = draw(mRenderer.Get(), setup);
            if (frame == 0) {
                first = placed;
            }
            // Frames 1 and 2 may use the kept layout and must place everything as frame 0 did.
            EXPECT_EQ(first, placed) << frame;
        }
        c.change(setup);
        const std::vector<float> changed = draw(mRenderer.Get(), setup);
        // Guards the case itself: a change without visible effect would let a stale layout pass.
        EXPECT_NE(first, changed);
        // Uses the same atlases but has no layout to keep, so its result is what the current state
        // calls for.
        RefPtr<zv::detail::ITextRenderer> fresh = mText->CreateTextRenderer(mManager.Get());
        EXPECT_EQ(draw(fresh.Get(), setup), changed);
        // And it stays so.
        EXPECT_EQ(changed, draw(mRenderer.Get(), setup));
    }
}

// Runs each test twice, with and without a rendering thread.
INSTANTIATE_TEST_SUITE_P(Modes, TextRendererTest, ::testing::Bool(), zvtest::ModeName);

// The Direct3D 9 form of the text declares the half-pixel step.
class TextRendererPixelStepTest : public TextRendererTest
{
protected:
    void SetUp() override
    {
        // Set first, because the base SetUp registers the effect according to it.
        mWithPixelStep = true;
        TextRendererTest::SetUp();
    }
};

TEST_P(TextRendererPixelStepTest, ThePixelStepIsHalfAPixel)
{
    mRenderer->SetViewPixelSize(zv::Size(640, 480));
    mRenderer->DrawString("a", 1, zv::PointF(0, 0));
    RunRecorded();
    std::vector<std::string> steps;
    for (const zvtest::DriverCall& call : Device()->GetCalls("ShaderVariable.SetVector")) {
        // True when the arguments begin with the name: rfind from position 0 can match nowhere
        // else.
        if (call.arguments.rfind("g_pixelStep", 0) == 0) {
            steps.push_back(call.arguments);
        }
    }
    // Half a pixel as a share of the view: 0.5 / 640 = 0.00078125 and 0.5 / 480 = 0.00104167. The
    // two unused parts of the vector are 0.
    EXPECT_EQ(std::vector<std::string>{"g_pixelStep, 0.00078125, 0.00104167, 0, 0"}, steps);
}

INSTANTIATE_TEST_SUITE_P(Modes, TextRendererPixelStepTest, ::testing::Bool(), zvtest::ModeName);

// A graphics manager handed the text parts at start-up starts them and
// compiles the text shader there.
class TextStartUpTest : public zvtest::FrontEndTest
{
protected:
    // Empty on purpose of the fixture's use: StartWith does the starting inside the test, so that
    // a start which fails can be caught there.
    void SetUp() override {}
    void TearDown() override { Stop(); }

    // Starts a manager on a device that knows the text shader by the given effect. An exception
    // from Initialize passes on to the caller. The text system stays the caller's and must outlive
    // the manager.
    RefPtr<zv::GraphicsManager> StartWith(zv::detail::ITextSystem* text, const zvtest::EffectDescription& effect)
    {
        Start(GetParam());
        zv::Driver::detail::ScopedDeviceOverride inner(
            [&effect](zv::GraphicsAPI api, const zv::Driver::DeviceCreationParameters& parameters) {
                auto device = zv::NewObject<zvtest::RecordingGraphicsDevice>(api);
                device->Initialize(parameters.backBufferSize);
                // Added before the device is handed over, since starting the manager compiles the
                // shader on it.
                device->AddEffect(ShaderText(), effect);
                return RefPtr<zv::Driver::IGraphicsDevice>(device);
            });
        zv::GraphicsManager::ConfigData config;
        config.graphicsAPI = zv::GraphicsAPI::OpenGL;
        config.renderingType = GetParam() ? zv::GraphicsRenderingType::Threaded : zv::GraphicsRenderingType::Immediate;
        config.backBufferSize = zv::Size(64, 48);
        config.fileManager = mFiles.Get();
        config.textSystem = text;
        auto manager = zv::NewObject<zv::GraphicsManager>();
        manager->Initialize(config);
        return manager;
    }
};

TEST_P(TextStartUpTest, TheManagerStartsAndEndsTheTextParts)
{
    // Declared outside the block so that it is still there to be examined after the manager is
    // gone.
    std::unique_ptr<zv::detail::ITextSystem> text = zv::detail::CreateTextSystem();
    {
        RefPtr<zv::GraphicsManager> manager = StartWith(text.get(), TextEffect(false));
        EXPECT_NE(nullptr, manager->GetFontManager());
        EXPECT_EQ(text->GetFontManager(), manager->GetFontManager());
        manager->Finalize();
    }
    // Finalizing the manager ended the text system too, without a call to its own Finalize.
    EXPECT_EQ(nullptr, text->GetFontManager());
}

TEST_P(TextStartUpTest, ARefusedTextShaderFailsTheStart)
{
    std::unique_ptr<zv::detail::ITextSystem> text = zv::detail::CreateTextSystem();
    zvtest::EffectDescription broken;
    broken.compileError = "line 3: no such type";
    try {
        StartWith(text.get(), broken);
        // Reached only if nothing was thrown; without it a start that wrongly succeeds would pass
        // unnoticed.
        ADD_FAILURE() << "the start went on without the text shader";
    } catch (const zv::CompilationException& e) {
        EXPECT_STREQ("line 3: no such type", e.GetMessage());
    }
    // A failed start also leaves no font manager behind, just as a normal end does.
    EXPECT_EQ(nullptr, text->GetFontManager());
}

INSTANTIATE_TEST_SUITE_P(Modes, TextStartUpTest, ::testing::Bool(), zvtest::ModeName);

}  // namespace
