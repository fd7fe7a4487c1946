/*
 * Checks where laid-out text puts its glyphs and how large it measures, through GlyphRun and
 * through TextLayoutEngine directly. Expected numbers come from FreeTypeOracle reading the same
 * font bytes, from a bitmap font of fixed cells, or from a plain left-aligned layout that aligned
 * ones are compared with. A run has to be initialized with the font manager before it takes text;
 * the engine needs a font first and keeps its settings from one Layout call to the next.
 */
#include "FontFixture.h"
#include "FreeTypeOracle.h"
#include "TextDrawSupport.h"

#include "Base/Exception.h"
#include "Graphics/Text/BitmapFont.h"
#include "Graphics/Text/GlyphRun.h"
#include "Graphics/Text/TextLayoutEngine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <vector>

namespace {

using zvtest::Bytes;

// Fonts and oracle must be opened at the same size, or their metrics would not match.
constexpr int Size = 16;

class TextLayoutTest : public zvtest::FontTest
{
protected:
    void SetUp() override
    {
        FontTest::SetUp();
        mSans = zvtest::DejaVuSans();
        Register(mSans);
        mFont = MakeFont("DejaVu Sans", Size);
        mRun = zv::RefPtr<zv::GlyphRun>(new zv::GlyphRun(), false);
        // Initialize comes before the other calls on the run: SetText on a run without a manager
        // raises.
        mRun->Initialize(mManager.Get());
        mRun->SetFont(mFont.Get());
    }
    // Turns each char into one code, which is right for ASCII; a multi-byte character would come
    // out as several codes.
    std::vector<zv::UTF32> Utf32(const char* text) const
    {
        return std::vector<zv::UTF32>(text, text + std::strlen(text));
    }
    // Lays out into a fresh output, so results of two calls can be compared; the engine itself
    // keeps its alignment and area between calls.
    zv::TextLayoutOutput Layout(zv::TextLayoutEngine& engine, const char* text, int options = zv::TextLayoutEngine::All)
    {
        const auto chars = Utf32(text);
        zv::TextLayoutOutput output;
        engine.Layout(chars.data(), int(chars.size()), options, &output);
        return output;
    }

    Bytes mSans;
    zv::RefPtr<zv::FreeTypeFont> mFont;
    zv::RefPtr<zv::GlyphRun> mRun;
};

TEST_F(TextLayoutTest, OneLineChainsTheFontsPlacements)
{
    mRun->SetText("");
    EXPECT_EQ(zv::Size(0, 0), mRun->GetRenderSize());
    EXPECT_TRUE(mRun->GetLayoutItems().IsEmpty());

    zvtest::FreeTypeOracle oracle(mSans, 0, Size);
    // The position expected of B below is A's advance plus B's bearing. A kerned pair would be
    // moved off that sum, so the pair must have no kerning.
    ASSERT_EQ(0, oracle.Kerning('A', 'B'));
    const auto a = oracle.Load('A');
    const auto b = oracle.Load('B');
    mRun->SetText("AB");
    const auto& items = mRun->GetLayoutItems();
    ASSERT_EQ(2, items.GetCount());
    EXPECT_EQ(zv::UTF32('A'), items[0].Char);
    EXPECT_EQ(a.left, items[0].GlyphOrigin.x);
    EXPECT_EQ(zv::Point(a.advance + b.left, oracle.Baseline() - b.bearingY), items[1].GlyphOrigin);
    EXPECT_EQ(zv::Size(b.width, b.rows), items[1].GlyphSize);
    // The width ends at the right edge of B's bitmap, not at its advance; the height is the font's
    // line height, not the height of the glyphs.
    EXPECT_EQ(zv::Size(a.advance + b.left + b.width, mFont->GetLineHeight()), mRun->GetRenderSize());
}

TEST_F(TextLayoutTest, LinesStackByTheLineHeight)
{
    const int h = mFont->GetLineHeight();
    mRun->SetText("B");
    const zv::TextLayoutResultItem single = mRun->GetLayoutItems()[0];
    const int bWidth = mRun->GetRenderSize().width;

    struct Case
    {
        const char* text;
        int lines;
        // Line of each B, in text order.
        std::vector<int> bLines;
    };
    const std::vector<Case> cases = {
        {"A\r\nB", 2, {1}},
        {"A\nB", 2, {1}},
        {"A\rB", 2, {1}},
        {"A\n", 1, {}},
        {"A\r\n", 1, {}},
        {"A\n\nB", 3, {2}},
        {"\nB", 2, {1}},
        {"B\nAA\r\rB", 4, {0, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        mRun->SetText(c.text);
        EXPECT_EQ(c.lines * h, mRun->GetRenderSize().height);
        const auto& items = mRun->GetLayoutItems();
        // Asked again after GetLayoutItems, since the full layout must agree with the measurement
        // made before it.
        EXPECT_EQ(c.lines * h, mRun->GetRenderSize().height);
        std::vector<int> bLines;
        for (const auto& item : items) {
            EXPECT_NE(zv::UTF32('\n'), item.Char);
            EXPECT_NE(zv::UTF32('\r'), item.Char);
            if (item.Char == 'B') {
                // Every line starts again at x = 0 plus the bearing.
                EXPECT_EQ(single.GlyphOrigin.x, item.GlyphOrigin.x);
                EXPECT_EQ(0, (item.GlyphOrigin.y - single.GlyphOrigin.y) % h);
                EXPECT_EQ(item.GlyphOrigin.y - single.GlyphOrigin.y, item.AnchorOrigin.y - single.AnchorOrigin.y);
                EXPECT_EQ(item.GlyphOrigin.y - single.GlyphOrigin.y, item.StrokeOrigin.y - single.StrokeOrigin.y);
                bLines.push_back((item.GlyphOrigin.y - single.GlyphOrigin.y) / h);
            }
        }
        EXPECT_EQ(c.bLines, bLines);
    }
    // The widest line gives the width.
    mRun->SetText("BBB");
    const int three = mRun->GetRenderSize().width;
    // The widest line stands in the middle, so a width taken from the first or last line would
    // fail.
    mRun->SetText("B\nBBB\nBB");
    EXPECT_EQ(zv::Size(three, 3 * h), mRun->GetRenderSize());
    EXPECT_LT(bWidth, three);
}

TEST_F(TextLayoutTest, AlignmentShiftsEachLineInTheDrawingArea)
{
    // Two lines of different widths, each shifted by its own width.
    zv::TextLayoutEngine engine;
    engine.SetFont(mFont.Get());
    // Breaks make no items: items 0 and 1 are the first line, item 2 is the second.
    const zv::TextLayoutOutput left = Layout(engine, "BB\nB");
    const int wide = left.Items[1].AnchorOrigin.x + left.Items[1].GlyphSize.width;
    const int narrow = left.Items[2].AnchorOrigin.x + left.Items[2].GlyphSize.width;

    struct Case
    {
        int alignment;
        zv::Rect area;
        // Center adds half of what the line leaves free and Right adds all of it, plus the area's
        // x: a right-aligned line in an area at x 10 of width 100 ends at 110. With no width the
        // free space is negative and the line moves left.
        int wideShift;
        int narrowShift;
    };
    const std::vector<Case> cases = {
        {zv::TextAlignment::Left, zv::Rect(0, 0, 100, 50), 0, 0},
        {zv::TextAlignment::Center, zv::Rect(0, 0, 100, 50), (100 - wide) / 2, (100 - narrow) / 2},
        {zv::TextAlignment::Right, zv::Rect(0, 0, 100, 50), 100 - wide, 100 - narrow},
        {zv::TextAlignment::Right, zv::Rect(10, 0, 100, 50), 110 - wide, 110 - narrow},
        // With the default zero area, Center pulls a line left by half.
        {zv::TextAlignment::Center, zv::Rect::Zero, -wide / 2, -narrow / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        engine.SetTextAlignment(c.alignment);
        engine.SetDrawingArea(c.area);
        const zv::TextLayoutOutput out = Layout(engine, "BB\nB");
        ASSERT_EQ(3, out.Items.GetCount());
        // Alignment moves glyphs but leaves the measured size as it was.
        EXPECT_EQ(left.AreaSize, out.AreaSize);
        for (int i = 0; i < 3; ++i) {
            const int shift = i < 2 ? c.wideShift : c.narrowShift;
            EXPECT_EQ(left.Items[i].GlyphOrigin.x + shift, out.Items[i].GlyphOrigin.x);
            EXPECT_EQ(left.Items[i].StrokeOrigin.x + shift, out.Items[i].StrokeOrigin.x);
            EXPECT_EQ(left.Items[i].AnchorOrigin.x + shift, out.Items[i].AnchorOrigin.x);
            EXPECT_EQ(left.Items[i].GlyphOrigin.y, out.Items[i].GlyphOrigin.y);
        }
    }
    // Reset brings back left alignment and the zero area but keeps the font.
    engine.Reset();
    EXPECT_EQ(zv::TextAlignment::Left, engine.GetTextAlignment());
    EXPECT_EQ(zv::Rect::Zero, engine.GetDrawingArea());
    EXPECT_EQ(mFont.Get(), engine.GetFont());
}

TEST_F(TextLayoutTest, TheCentreOfWidth100MovesA40WideLineBy30)
{
    // Cells of 10 pixels make a line of exactly 40.
    auto sheet = zvtest::MakeSheet(10, 10, {'A'});
    zv::RefPtr<zv::BitmapFont> cells(new zv::BitmapFont(mManager.Get(), sheet.Get()), false);
    zv::TextLayoutEngine engine;
    engine.SetFont(cells.Get());
    engine.SetDrawingArea(zv::Rect(0, 0, 100, 10));
    // The free width is 100 - 40 = 60: Center takes half of it, Right the whole.
    const std::vector<std::pair<int, int>> cases = {
        {zv::TextAlignment::Left, 0}, {zv::TextAlignment::Center, 30}, {zv::TextAlignment::Right, 60}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        engine.SetTextAlignment(c.first);
        const zv::TextLayoutOutput out = Layout(engine, "AAAA");
        EXPECT_EQ(zv::Size(40, 10), out.AreaSize);
        EXPECT_EQ(c.second, out.Items[0].GlyphOrigin.x);
        // The fourth cell starts three cells of 10 after the first, so at 60 when centred.
        EXPECT_EQ(c.second + 30, out.Items[3].GlyphOrigin.x);
    }
}

TEST_F(TextLayoutTest, MeasuringLeavesTheItemsDirty)
{
    mRun->SetText("AB");
    const auto& items = mRun->GetLayoutItems();
    ASSERT_EQ(2, items.GetCount());
    mRun->SetText("ABC");
    // Measures the new text without touching the run's items; items refers to the run's own list,
    // so a refill would show in its count.
    const zv::Size measured = mRun->GetRenderSize();
    // The items of the old text stay until asked for.
    EXPECT_EQ(2, items.GetCount());
    EXPECT_EQ(3, mRun->GetLayoutItems().GetCount());
    EXPECT_EQ(measured, mRun->GetRenderSize());

    // Measuring only neither clears nor fills the output's items.
    zv::TextLayoutEngine engine;
    engine.SetFont(mFont.Get());
    const auto chars = Utf32("AB");
    zv::TextLayoutOutput output;
    // One item put in beforehand shows both mistakes: clearing would leave none, filling would
    // leave more than one.
    output.Items.Add(zv::TextLayoutResultItem());
    engine.Layout(chars.data(), 2, zv::TextLayoutEngine::MeasureOnly, &output);
    EXPECT_EQ(1, output.Items.GetCount());
    EXPECT_EQ(measured.height, output.AreaSize.height);

    // A new font or the default one lays out again.
    auto bigger = MakeFont("DejaVu Sans", 2 * Size);
    mRun->SetFont(bigger.Get());
    EXPECT_GT(mRun->GetRenderSize().width, measured.width);
    mRun->SetFont(nullptr);
    // A null font does not stay null: the run falls back to the manager's default font.
    EXPECT_EQ(mManager->GetDefaultFont(), mRun->GetFont());
}

TEST_F(TextLayoutTest, UnsupportedOptionsAndBadArgumentsRaise)
{
    zv::TextLayoutEngine engine;
    engine.SetFont(mFont.Get());
    const std::vector<std::pair<const char*, std::function<void()>>> unsupported = {
        {"justify", [&] { engine.SetTextAlignment(zv::TextAlignment::Justify); }},
        {"ellipsis", [&] { engine.SetTextTrimming(zv::TextTrimming::CharacterEllipsis); }},
        {"right to left", [&] { engine.SetFlowDirection(zv::FlowDirection::RightToLeft); }},
        {"top to bottom", [&] { engine.SetFlowDirection(zv::FlowDirection::TopToBottom); }},
    };
    for (const auto& option : unsupported) {
        SCOPED_TRACE(option.first);
        // The setters accept these values and Layout raises. Resetting first keeps an option of
        // the previous case from raising in place of the one under test.
        engine.Reset();
        option.second();
        EXPECT_THROW(Layout(engine, "AB"), zv::NotImplementedException);
    }
    // Other flow values lay out nothing.
    engine.Reset();
    engine.SetFlowDirection(7);
    EXPECT_EQ(zv::Size::Zero, Layout(engine, "AB").AreaSize);

    engine.Reset();
    zv::TextLayoutOutput output;
    const zv::UTF32 text[] = {'A'};
    EXPECT_THROW(engine.Layout(text, 1, zv::TextLayoutEngine::All, nullptr), zv::ArgumentException);
    EXPECT_THROW(engine.Layout(nullptr, 1, zv::TextLayoutEngine::All, &output), zv::ArgumentException);
    EXPECT_THROW(engine.Layout(text, -1, zv::TextLayoutEngine::All, &output), zv::ArgumentException);
    // Null text is allowed when the length is 0, and then measures as zero.
    engine.Layout(nullptr, 0, zv::TextLayoutEngine::All, &output);
    EXPECT_EQ(zv::Size::Zero, output.AreaSize);
    zv::TextLayoutEngine fontless;
    EXPECT_THROW(fontless.Layout(text, 1, zv::TextLayoutEngine::All, &output), zv::InvalidOperationException);

    zv::RefPtr<zv::GlyphRun> run(new zv::GlyphRun(), false);
    // The refused call leaves the run uninitialized, so the calls below still raise, and a later
    // Initialize with a manager succeeds once.
    EXPECT_THROW(run->Initialize(nullptr), zv::ArgumentException);
    EXPECT_THROW(run->SetText("A"), zv::InvalidOperationException);
    EXPECT_THROW(run->GetRenderSize(), zv::InvalidOperationException);
    run->Initialize(mManager.Get());
    EXPECT_THROW(run->Initialize(mManager.Get()), zv::InvalidOperationException);
    // The run stores the alignment without complaint; the exception comes when the layout is asked
    // for.
    run->SetTextAlignment(zv::TextAlignment::Justify);
    run->SetText("AB");
    EXPECT_THROW(run->GetLayoutItems(), zv::NotImplementedException);
}

}  // namespace
