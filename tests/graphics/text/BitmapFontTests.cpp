/*
 * Tests the built-in bitmap font, whose glyphs are fixed cells cut from one sheet of 16 columns
 * and 16 rows. The fixture builds the font on the manager of its base class, and SheetCell cuts
 * the expected cell straight from the sheet to compare with what a glyph lookup returns. The
 * remaining tests cover layout and measuring, copies that share the sheet, setters that raise, and
 * the sheets the constructor refuses.
 */
#include "FontFixture.h"
#include "TextDrawSupport.h"

#include "Base/Exception.h"
#include "Graphics/Text/BitmapFont.h"
#include "Graphics/Text/BitmapTextRenderer.h"
#include "Graphics/Text/GlyphRun.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

class BitmapFontTest : public zvtest::FontTest
{
protected:
    void SetUp() override
    {
        // Must come first, since it creates the manager that the font is built on.
        FontTest::SetUp();
        mFont = zv::BitmapFont::CreateBuiltInBitmapFont(mManager.Get());
    }
    // A copy of the sheet's cell of code, as the font's cell bitmap holds it.
    zv::RefPtr<zv::Bitmap> SheetCell(int code) const
    {
        auto cell = zvtest::MakeTarget(6, 15);
        // The code's low four bits pick the column and the rest the row: 'A' is 65, so column 1
        // and row 4, which is the cell at (6, 60).
        cell->BitBlt(zv::Rect(0, 0, 6, 15), mFont->GetSheet(), zv::Rect((code % 16) * 6, (code / 16) * 15, 6, 15),
                     zv::Color(255, 255, 255, 255), false);
        return cell;
    }
    zv::RefPtr<zv::BitmapFont> mFont;
};

TEST_F(BitmapFontTest, BuiltInSheetHasFixedCellsOf6By15)
{
    // 16 cells of 6 across and 16 of 15 down, one for each code from 0 to 255.
    EXPECT_EQ(zv::Size(96, 240), mFont->GetSheet()->GetSize());
    EXPECT_EQ(15, mFont->GetLineHeight());
    // Wider than a cell, so this value does not give the advance, which is 6.
    EXPECT_EQ(zv::Size(15, 15), mFont->GetGlyphMaxSize());
    EXPECT_EQ(0, mFont->GetSize());
    EXPECT_FALSE(mFont->IsBold() || mFont->IsItalic() || mFont->IsAntiAlias());
    EXPECT_EQ(mManager.Get(), mFont->GetManager());

    zv::GlyphRun run;
    run.Initialize(mManager.Get());
    run.SetFont(mFont.Get());
    run.SetText("ABC");
    EXPECT_EQ(zv::Size(18, 15), run.GetRenderSize());
    const auto& items = run.GetLayoutItems();
    ASSERT_EQ(3, items.GetCount());
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(zv::UTF32('A' + i), items[i].Char);
        EXPECT_EQ(zv::Point(6 * i, 0), items[i].GlyphOrigin);
        EXPECT_EQ(items[i].GlyphOrigin, items[i].AnchorOrigin);
        EXPECT_EQ(zv::Size(6, 15), items[i].GlyphSize);
    }
    EXPECT_EQ(zv::Size(18, 15), mFont->GetTextSize("ABC"));
}

TEST_F(BitmapFontTest, CellsComeFromTheSheetAndOutsideCodesDrawTheQuestionMark)
{
    // Printable characters have ink; the space and the control codes none.
    for (int code : {'!', 'A', 'g', '~'}) {
        SCOPED_TRACE(code);
        zv::Bitmap* cell = mFont->LookupGlyphBitmap(zv::UTF32(code), 0)->CoverageBitmap;
        EXPECT_TRUE(cell->Equals(SheetCell(code).Get()));
        EXPECT_GE(zvtest::InkBounds(cell).width, 1);
    }
    const auto question = SheetCell('?');
    for (zv::UTF32 code : {0x263Au, 256u, 0x10FFFFu}) {
        SCOPED_TRACE(code);
        // A stroke size of 3 is asked for, yet the set carries neither a stroke bitmap nor an
        // offset.
        zv::GlyphBitmapSet* set = mFont->LookupGlyphBitmap(code, 3);
        EXPECT_TRUE(set->CoverageBitmap->Equals(question.Get()));
        EXPECT_EQ(nullptr, set->StrokeBitmap);
        EXPECT_EQ(0, set->StrokeOffset);
    }
    // The cell is replaced, not blended over the last glyph.
    for (zv::UTF32 code : {0x20u, 0x00u, 0x1Fu, 0x80u, 0xFFu}) {
        SCOPED_TRACE(code);
        // Looked up first so that ink left over from a full glyph would show in the blank cell
        // checked next.
        mFont->LookupGlyphBitmap('W', 0);
        // InkBounds reports a width of -1 when there is no ink. Codes 0x80 and 0xFF lie inside the
        // sheet, so they give their blank cells and not the question mark.
        EXPECT_EQ(-1, zvtest::InkBounds(mFont->LookupGlyphBitmap(code, 0)->CoverageBitmap).width);
    }
}

TEST_F(BitmapFontTest, CopiesShareTheSheetUnderNewNames)
{
    // Copy hands over a reference of its own; passing false lets the RefPtr take it without adding
    // another, hence the count of 1 below.
    zv::RefPtr<zv::Font> copy(mFont->Copy(), false);
    zv::RefPtr<zv::Font> second(mFont->Copy(), false);
    EXPECT_EQ(1, copy->GetReferenceCount());
    EXPECT_NE(mFont->GetName(), copy->GetName());
    EXPECT_NE(copy->GetName(), second->GetName());
    EXPECT_EQ(mFont->GetSheet(), static_cast<zv::BitmapFont*>(copy.Get())->GetSheet());
    EXPECT_EQ(mManager.Get(), copy->GetManager());
}

TEST_F(BitmapFontTest, EverySetterRaisesAndBadSheetsAreRefused)
{
    const std::vector<std::pair<const char*, std::function<void()>>> setters = {
        {"SetName", [&] { mFont->SetName("x"); }},
        {"SetSize", [&] { mFont->SetSize(12); }},
        {"SetBold", [&] { mFont->SetBold(false); }},
        {"SetItalic", [&] { mFont->SetItalic(false); }},
        {"SetAntiAlias", [&] { mFont->SetAntiAlias(false); }},
    };
    const zv::String name = mFont->GetName();
    for (const auto& setter : setters) {
        SCOPED_TRACE(setter.first);
        EXPECT_THROW(setter.second(), zv::InvalidOperationException);
    }
    // Read again after the failed calls, to show that they raised before changing anything.
    EXPECT_EQ(name, mFont->GetName());
    EXPECT_EQ(0, mFont->GetSize());

    EXPECT_THROW(zv::BitmapFont(mManager.Get(), nullptr), zv::ArgumentException);
    // 15 pixels over 16 columns would leave cells of width 0 in whole numbers.
    auto tiny = zvtest::MakeTarget(15, 240);
    EXPECT_THROW(zv::BitmapFont(mManager.Get(), tiny.Get()), zv::ArgumentException);
    // Without a manager the font still draws but cannot measure.
    zv::RefPtr<zv::BitmapFont> orphan(new zv::BitmapFont(nullptr, mFont->GetSheet()), false);
    EXPECT_NE(nullptr, orphan->LookupGlyphBitmap('A', 0)->CoverageBitmap);
    EXPECT_THROW(orphan->GetTextSize("A"), zv::InvalidOperationException);
}

}  // namespace
