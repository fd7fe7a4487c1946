/*
 * Tests how glyph runs are drawn into a bitmap: alignment in the area box, the stroke under the
 * fill, empty glyphs and refused arguments. Most tests fill the renderer's scratch run through
 * Run, set the box and alignment, draw, and then inspect pixels or the bounds of the ink. Box and
 * alignment stay set on the renderer between draws, so a test sets what it depends on. The last
 * test draws through the text system and through a renderer of its own, and expects equal bitmaps.
 */
#include "FontFixture.h"
#include "TextDrawSupport.h"

#include "Base/Exception.h"
#include "Graphics/ITextSystem.h"
#include "Graphics/Text/BitmapFont.h"
#include "Graphics/Text/BitmapTextRenderer.h"
#include "Graphics/Text/GlyphRun.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Fill and stroke use one pure channel each, so a pixel's red value tells of the fill and its blue
// value of the stroke.
const zv::Color Red(255, 0, 0, 255);
const zv::Color Blue(0, 0, 255, 255);

class BitmapTextRendererTest : public zvtest::FontTest
{
protected:
    void SetUp() override
    {
        // The base creates the manager that both the registration and the renderer need.
        FontTest::SetUp();
        Register(zvtest::DejaVuSans());
        mRenderer = zv::RefPtr<zv::BitmapTextRenderer>(new zv::BitmapTextRenderer(), false);
        mRenderer->Initialize(mManager.Get());
    }
    // The run belongs to the renderer and is reused: a second call overwrites the font and text of
    // the run returned earlier, so two results cannot be held side by side.
    zv::GlyphRun* Run(zv::Font* font, const char* text)
    {
        zv::GlyphRun* run = mRenderer->GetTempGlyphRun();
        run->SetFont(font);
        run->SetText(text);
        return run;
    }
    zv::RefPtr<zv::BitmapTextRenderer> mRenderer;
};

TEST_F(BitmapTextRendererTest, RunsAlignInTheAreaBox)
{
    // Four cells of 10 pixels: a run exactly 40 wide.
    auto sheet = zvtest::MakeSheet(10, 10, {'A'});
    zv::RefPtr<zv::BitmapFont> cells(new zv::BitmapFont(mManager.Get(), sheet.Get()), false);
    // The expected left edge of the ink. With the box at x = 10 and 100 wide, centring gives 10 +
    // (100 - 40) / 2 = 40 and right alignment gives 10 + 100 - 40 = 70.
    const std::vector<std::pair<int, int>> cases = {
        {zv::TextAlignment::Left, 10}, {zv::TextAlignment::Center, 40}, {zv::TextAlignment::Right, 70}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        auto target = zvtest::MakeTarget(130, 30);
        mRenderer->SetAreaBox(zv::Rect(10, 5, 100, 20));
        mRenderer->SetTextAlignment(c.first);
        mRenderer->DrawGlyphRun(target.Get(), Run(cells.Get(), "AAAA"), Red, Blue, 0);
        EXPECT_EQ(zv::Rect(c.second, 5, 40, 10), zvtest::InkBounds(target.Get()));
        const zv::Color corner = zvtest::PixelAt(target.Get(), c.second, 5);
        // Bounds rather than 255, because blending onto the empty target does not give the exact
        // fill colour.
        EXPECT_GT(corner.r, 240);
        EXPECT_GT(corner.a, 240);
        EXPECT_EQ(0, corner.g + corner.b);
    }
    // Lines after the first go below it; the box clips nothing but the
    // target does.
    auto target = zvtest::MakeTarget(30, 25);
    mRenderer->SetAreaBox(zv::Rect(0, 0, 0, 0));
    // The loop above left the alignment at Right, which in a box of width 0 would put the 40-wide
    // line at x = -40.
    mRenderer->SetTextAlignment(zv::TextAlignment::Left);
    mRenderer->DrawGlyphRun(target.Get(), Run(cells.Get(), "A\nAAAA\nA"), Red, Blue, 0);
    // The second line is 40 wide and is cut at 30; the third covers rows 20 to 29 and is cut at
    // 25.
    EXPECT_EQ(zv::Rect(0, 0, 30, 25), zvtest::InkBounds(target.Get()));
    // The first line is a single cell of 10, so x = 15 beside it stays empty.
    EXPECT_EQ(0, zvtest::PixelAt(target.Get(), 15, 5).a);
    // The last column and, below, the last row of the target: glyphs that cross an edge are drawn
    // up to it. Full coverage gives an alpha of 254 here.
    EXPECT_EQ(254, zvtest::PixelAt(target.Get(), 29, 15).a);
    EXPECT_EQ(254, zvtest::PixelAt(target.Get(), 5, 24).a);
}

TEST_F(BitmapTextRendererTest, TheStrokeLiesUnderTheFillCroppedToTheGlyph)
{
    auto font = MakeFont("DejaVu Sans", 24);
    zv::GlyphRun* run = Run(font.Get(), "A V");
    // Starting at 4 leaves room for the stroke, which begins 2 pixels left of and above the glyph.
    mRenderer->SetAreaBox(zv::Rect(4, 4, 0, 0));
    mRenderer->SetTextAlignment(zv::TextAlignment::Left);

    // Over opaque black the colours mix by coverage. The fill of the
    // stroked glyphs alone: a transparent stroke blends nothing.
    const auto opaque = [] {
        auto target = zvtest::MakeTarget(64, 40);
        target->Clear(zv::Color(0, 0, 0, 255));
        return target;
    };
    auto fillOnly = opaque();
    // Serves as the map of fill coverage: over black, the red value of a pixel tells how much of
    // it the fill covers.
    mRenderer->DrawGlyphRun(fillOnly.Get(), run, Red, zv::Color(0, 0, 0, 0), 2);
    auto stroked = opaque();
    mRenderer->DrawGlyphRun(stroked.Get(), run, Red, Blue, 2);

    // Each glyph's stroke lies around it by the stroke size, cropped to the
    // glyph's own size; the fill has the same size at the glyph origin.
    const auto& items = run->GetLayoutItems();
    // Tells whether a pixel lies in the stroke box or the fill box of some glyph. A glyph at (0,
    // 5) of size 14 x 18 has its stroke box at (2, 7) and its fill box at (4, 9), both 14 x 18, so
    // x from 2 to 17 counts as inside. Right and bottom edges are exclusive.
    const auto inside = [&](int x, int y) {
        for (const auto& item : items) {
            const zv::Point strokeAt(item.GlyphOrigin.x - 2, item.GlyphOrigin.y - 2);
            for (const zv::Point& at : {strokeAt, item.GlyphOrigin}) {
                const zv::Rect r(4 + at.x, 4 + at.y, item.GlyphSize.width, item.GlyphSize.height);
                if (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height) {
                    return true;
                }
            }
        }
        return false;
    };
    int strokeOnly = 0, fillOver = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 64; ++x) {
            const zv::Color s = zvtest::PixelAt(stroked.Get(), x, y);
            const zv::Color f = zvtest::PixelAt(fillOnly.Get(), x, y);
            if (!inside(x, y)) {
                EXPECT_EQ(zv::Color(0, 0, 0, 255), s) << x << "," << y;
            }
            // No fill here but some blue, so the pixel shows the stroke alone and must hold no
            // red.
            if (f.r == 0 && s.b != 0) {
                EXPECT_EQ(0, s.r);
                ++strokeOnly;
            }
            // Pixels between 1 and 249 are edge pixels where both colours mix, and they are left
            // out of the two counts.
            if (f.r >= 250) {
                // Full coverage hides the stroke.
                EXPECT_LE(s.b, 4) << x << "," << y;
                EXPECT_GE(s.r, 248) << x << "," << y;
                ++fillOver;
            }
        }
    }
    // Without these counts the loop would also pass if no stroke or no fill had been drawn at all.
    EXPECT_GT(strokeOnly, 20);
    EXPECT_GT(fillOver, 20);
    EXPECT_FALSE(fillOnly->Equals(stroked.Get()));
    // Without a thickness only the fill is drawn.
    auto unstroked = opaque();
    mRenderer->DrawGlyphRun(unstroked.Get(), run, Red, Blue, 0);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 64; ++x) {
            // ASSERT stops at the first wrong pixel instead of reporting up to 64 * 40 = 2560 of
            // them.
            ASSERT_EQ(0, zvtest::PixelAt(unstroked.Get(), x, y).b);
        }
    }
}

TEST_F(BitmapTextRendererTest, TheBitmapFontIgnoresTheStrokeAndEmptyGlyphsDrawNothing)
{
    auto font = zv::BitmapFont::CreateBuiltInBitmapFont(mManager.Get());
    mRenderer->SetAreaBox(zv::Rect(0, 0, 40, 15));
    auto plain = zvtest::MakeTarget(40, 15);
    mRenderer->DrawGlyphRun(plain.Get(), Run(font.Get(), "Ag#"), Red, Blue, 0);
    auto stroked = zvtest::MakeTarget(40, 15);
    mRenderer->DrawGlyphRun(stroked.Get(), Run(font.Get(), "Ag#"), Red, Blue, 3);
    EXPECT_TRUE(plain->Equals(stroked.Get()));
    // Two blank targets would also be equal, so some ink is required.
    EXPECT_GE(zvtest::InkBounds(plain.Get()).width, 1);

    auto sans = MakeFont("DejaVu Sans", 16);
    zv::GlyphRun* spaces = Run(sans.Get(), "  ");
    // Spaces keep their layout items and therefore their place in the line, though their glyphs
    // are 0 x 0.
    ASSERT_EQ(2, spaces->GetLayoutItems().GetCount());
    EXPECT_EQ(zv::Size(0, 0), spaces->GetLayoutItems()[0].GlyphSize);
    auto target = zvtest::MakeTarget(40, 15);
    mRenderer->DrawGlyphRun(target.Get(), spaces, Red, Blue, 2);
    EXPECT_EQ(-1, zvtest::InkBounds(target.Get()).width);
}

TEST_F(BitmapTextRendererTest, NullArgumentsAndJustifyRaise)
{
    auto target = zvtest::MakeTarget(8, 8);
    // The run has no font, yet the calls below must raise for the null argument or the alignment.
    zv::GlyphRun* run = Run(nullptr, "A");
    EXPECT_THROW(mRenderer->DrawGlyphRun(nullptr, run, Red, Blue, 0), zv::ArgumentException);
    EXPECT_THROW(mRenderer->DrawGlyphRun(target.Get(), nullptr, Red, Blue, 0), zv::ArgumentException);
    // Setting Justify is accepted; it is the drawing that raises.
    mRenderer->SetTextAlignment(zv::TextAlignment::Justify);
    EXPECT_THROW(mRenderer->DrawGlyphRun(target.Get(), run, Red, Blue, 0), zv::NotImplementedException);

    zv::RefPtr<zv::BitmapTextRenderer> fresh(new zv::BitmapTextRenderer(), false);
    EXPECT_THROW(fresh->Initialize(nullptr), zv::ArgumentException);
    // The refused Initialize leaves the renderer as it was, without a scratch run to give out.
    EXPECT_THROW(fresh->GetTempGlyphRun(), zv::InvalidOperationException);
}

// The seam draws what the renderer draws, and fonts measure on its scratch
// run.
TEST(TextSystemDrawing, DrawsAsTheRendererAndMeasuresOnItsScratchRun)
{
    std::unique_ptr<zv::detail::ITextSystem> system = zv::detail::CreateTextSystem();
    auto target = zvtest::MakeTarget(64, 20);
    // The renderer exists between Initialize and Finalize; before that it is null and drawing
    // raises.
    EXPECT_EQ(nullptr, system->GetBitmapTextRenderer());
    EXPECT_THROW(system->DrawText(target.Get(), "A", zv::Rect(0, 0, 64, 20), nullptr, Red, Blue, 0,
                                  zv::TextAlignment::Left),
                 zv::InvalidOperationException);
    system->Initialize(nullptr);
    zv::BitmapTextRenderer* renderer = system->GetBitmapTextRenderer();
    ASSERT_NE(nullptr, renderer);
    auto font = zv::BitmapFont::CreateBuiltInBitmapFont(system->GetFontManager());

    system->DrawText(target.Get(), "Hi!", zv::Rect(2, 3, 60, 15), font.Get(), Red, Blue, 1,
                     zv::TextAlignment::Right);
    auto expected = zvtest::MakeTarget(64, 20);
    // A run and a renderer separate from the system's, so the expected image does not depend on
    // its scratch run.
    zv::RefPtr<zv::GlyphRun> run(new zv::GlyphRun(), false);
    run->Initialize(system->GetFontManager());
    run->SetFont(font.Get());
    run->SetText("Hi!");
    zv::RefPtr<zv::BitmapTextRenderer> own(new zv::BitmapTextRenderer(), false);
    own->Initialize(system->GetFontManager());
    own->SetAreaBox(zv::Rect(2, 3, 60, 15));
    own->SetTextAlignment(zv::TextAlignment::Right);
    own->DrawGlyphRun(expected.Get(), run.Get(), Red, Blue, 1);
    EXPECT_TRUE(expected->Equals(target.Get()));
    // Right in a box of 60 at x = 2: the 18-wide run starts at 44.
    const zv::Rect ink = zvtest::InkBounds(target.Get());
    EXPECT_GE(ink.x, 44);
    // The run ends where the box does: 44 + 18 = 62.
    EXPECT_LE(ink.x + ink.width, 62);

    EXPECT_EQ(zv::Size(18, 15), font->GetTextSize("ABC"));
    // Measuring set this font on the renderer's scratch run, so whatever a caller had put there is
    // gone after GetTextSize.
    EXPECT_EQ(font.Get(), renderer->GetTempGlyphRun()->GetFont());
    // Empty text has no height either, not that of one line.
    EXPECT_EQ(zv::Size(0, 0), font->GetTextSize(""));
    // The wider line gives 2 * 6 = 12 and the two lines give 2 * 15 = 30.
    EXPECT_EQ(zv::Size(12, 30), font->GetTextSize("AB\nC"));
    // The test's own references are dropped before Finalize, while the font manager is still in
    // use.
    run = nullptr;
    own = nullptr;
    font = nullptr;
    system->Finalize();
    EXPECT_EQ(nullptr, system->GetBitmapTextRenderer());
}

}  // namespace
