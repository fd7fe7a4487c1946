/*
 * Checks how a style takes attributes from other styles and how the style table stores and finds
 * them. Merge and Rebuild change the local style and return flags that say whether layout or
 * rendering is out of date, so most tests call them twice and expect None the second time. A value
 * assigned by the test is the style's own and stays, while a value taken from a source can be
 * replaced or dropped later.
 */
#include "UI/UIStyle.h"
#include "UI/UIStyleTable.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

namespace {

using zv::RefPtr;
using zv::String;
using zv::UIStyle;
using zv::UIStyleTable;
using zv::detail::InvalidateFlags;
using uitest::MakeBrush;

// Assigning marks the font size as this style's own, which is what lets Merge pass it on.
RefPtr<UIStyle> FontSizeStyle(int size)
{
    RefPtr<UIStyle> style = UIStyle::Create();
    style->fontSize = size;
    return style;
}

RefPtr<UIStyle> BackgroundStyle(const RefPtr<zv::Brush>& brush)
{
    RefPtr<UIStyle> style = UIStyle::Create();
    style->background = brush;
    return style;
}

TEST(UIStyleMerge, FontSizeReportsLayoutOnceThenNone)
{
    RefPtr<UIStyle> local = UIStyle::Create();
    RefPtr<UIStyle> source = FontSizeStyle(20);
    EXPECT_EQ(InvalidateFlags::Layout, local->Merge(source.Get()).GetValue());
    EXPECT_EQ(20, local->fontSize.value);
    // The value was taken over but is not marked as the style's own; if it were, later sources
    // could no longer replace it.
    EXPECT_FALSE(local->fontSize.hasValue);
    EXPECT_EQ(InvalidateFlags::None, local->Merge(source.Get()).GetValue());
}

// Both brushes are of the same type, yet swapping one for the other reports Rendering, since the
// pointers differ. Only the same object again reports None, even when it comes inside a newly made
// style.
TEST(UIStyleMerge, BrushesCompareByIdentity)
{
    RefPtr<UIStyle> local = UIStyle::Create();
    RefPtr<zv::Brush> first = MakeBrush();
    RefPtr<zv::Brush> second = MakeBrush();
    EXPECT_EQ(InvalidateFlags::Rendering, local->Merge(BackgroundStyle(first).Get()).GetValue());
    EXPECT_EQ(InvalidateFlags::Rendering, local->Merge(BackgroundStyle(second).Get()).GetValue());
    EXPECT_EQ(second.Get(), local->background.value.Get());
    EXPECT_EQ(InvalidateFlags::None, local->Merge(BackgroundStyle(second).Get()).GetValue());
}

TEST(UIStyleMerge, AttributesOutsideTheMergeAreNeverCopied)
{
    using Setter = void (*)(UIStyle&);
    // Attributes that Merge leaves out. If one is added to the merge, its entry here has to go, as
    // both the flags and the default values are checked.
    const Setter setters[] = {
        [](UIStyle& s) { s.margin = zv::ThicknessF(5.0f); },
        [](UIStyle& s) { s.horizontalAlignment = zv::HorizontalAlignment(zv::HorizontalAlignment::Right); },
        [](UIStyle& s) { s.verticalAlignment = zv::VerticalAlignment(zv::VerticalAlignment::Bottom); },
        [](UIStyle& s) { s.foreground = MakeBrush(); },
    };
    for (Setter set : setters) {
        // Fresh styles for each setter, so that an attribute copied by mistake is not hidden or
        // caused by an earlier round.
        RefPtr<UIStyle> local = UIStyle::Create();
        RefPtr<UIStyle> source = UIStyle::Create();
        set(*source);
        EXPECT_EQ(InvalidateFlags::None, local->Merge(source.Get()).GetValue());
        EXPECT_EQ(zv::ThicknessF::Zero, local->margin.value);
        EXPECT_EQ(zv::HorizontalAlignment::Left, local->horizontalAlignment.value.GetValue());
        EXPECT_EQ(zv::VerticalAlignment::Top, local->verticalAlignment.value.GetValue());
        EXPECT_TRUE(local->foreground.value.IsNull());
    }
}

// The style's own 12 wins over both sources, but the first merge still reports Layout, so the flag
// does not prove that a source's value was taken. The second merge reports None although its
// source now says 30 and not 20.
TEST(UIStyleMerge, OwnAttributeReportsOnceAndKeepsItsValue)
{
    RefPtr<UIStyle> local = UIStyle::Create();
    local->fontSize = 12;
    EXPECT_EQ(InvalidateFlags::Layout, local->Merge(FontSizeStyle(20).Get()).GetValue());
    EXPECT_EQ(InvalidateFlags::None, local->Merge(FontSizeStyle(30).Get()).GetValue());
    EXPECT_EQ(12, local->fontSize.value);
}

TEST(UIStyleMerge, LaterSourceWins)
{
    RefPtr<UIStyle> local = UIStyle::Create();
    RefPtr<UIStyle> a = FontSizeStyle(20);
    RefPtr<UIStyle> b = FontSizeStyle(30);
    EXPECT_EQ(InvalidateFlags::Layout, local->Merge(a.Get()).GetValue());
    EXPECT_EQ(InvalidateFlags::Layout, local->Merge(b.Get()).GetValue());
    EXPECT_EQ(30, local->fontSize.value);
    EXPECT_EQ(InvalidateFlags::None, local->Merge(b.Get()).GetValue());
    // A null source is allowed and changes nothing.
    EXPECT_EQ(InvalidateFlags::None, local->Merge(nullptr).GetValue());
}

// Unlike Merge, Rebuild also drops taken values that neither source gives any more. Either source
// may be null. Losing a value counts as a change: brush and font size go back to null and 0, and
// both flags are reported once more.
TEST(UIStyleRebuild, TakenValueNoSourceGivesGoesBackToEmpty)
{
    RefPtr<UIStyle> local = UIStyle::Create();
    RefPtr<zv::Brush> brush = MakeBrush();
    RefPtr<UIStyle> over = BackgroundStyle(brush);
    over->fontSize = 20;
    EXPECT_EQ(InvalidateFlags::Rendering | InvalidateFlags::Layout, local->Rebuild(nullptr, over.Get()).GetValue());
    EXPECT_EQ(InvalidateFlags::None, local->Rebuild(nullptr, over.Get()).GetValue());
    EXPECT_EQ(InvalidateFlags::Rendering | InvalidateFlags::Layout, local->Rebuild(nullptr, nullptr).GetValue());
    EXPECT_TRUE(local->background.value.IsNull());
    EXPECT_EQ(0, local->fontSize.value);
    EXPECT_EQ(InvalidateFlags::None, local->Rebuild(nullptr, nullptr).GetValue());
}

TEST(UIStyleRebuild, OwnValuesStay)
{
    RefPtr<UIStyle> local = UIStyle::Create();
    RefPtr<zv::Brush> own = MakeBrush();
    local->background = own;
    RefPtr<UIStyle> other = BackgroundStyle(MakeBrush());
    // As with Merge, an own value reports its flag the first time even though the source's brush
    // is not used.
    EXPECT_EQ(InvalidateFlags::Rendering, local->Rebuild(other.Get(), nullptr).GetValue());
    EXPECT_EQ(InvalidateFlags::None, local->Rebuild(other.Get(), nullptr).GetValue());
    // Taking the source away changes nothing visible, because the own brush was in force all
    // along, so no flag is due.
    EXPECT_EQ(InvalidateFlags::None, local->Rebuild(nullptr, nullptr).GetValue());
    EXPECT_EQ(own.Get(), local->background.value.Get());
}

TEST(UIStyleTable, FindsByExactKey)
{
    RefPtr<UIStyleTable> table(new UIStyleTable(), false);
    EXPECT_EQ(nullptr, table->FindStyle("UIButton", ""));
    RefPtr<UIStyle> normal = UIStyle::Create();
    RefPtr<UIStyle> over = UIStyle::Create();
    table->AddStyle("UIButton", "", normal.Get());
    table->AddStyle("UIButton", "MouseOver", over.Get());
    // The table holds a reference of its own besides the test's.
    EXPECT_EQ(2, normal->GetReferenceCount());
    EXPECT_EQ(normal.Get(), table->FindStyle("UIButton", ""));
    EXPECT_EQ(over.Get(), table->FindStyle("UIButton", "MouseOver"));
    // State names are case-sensitive, and a state stored for one target is not found through
    // another.
    EXPECT_EQ(nullptr, table->FindStyle("UIButton", "mouseover"));
    EXPECT_EQ(nullptr, table->FindStyle("UITextBlock", "MouseOver"));
}

TEST(UIStyleTable, RefusesBadAdds)
{
    RefPtr<UIStyleTable> table(new UIStyleTable(), false);
    RefPtr<UIStyle> first = UIStyle::Create();
    RefPtr<UIStyle> second = UIStyle::Create();
    table->AddStyle("UIButton", "", first.Get());
    // A taken key is refused rather than overwritten; the first style stays and the second gains
    // no reference.
    EXPECT_THROW(table->AddStyle("UIButton", "", second.Get()), zv::ArgumentException);
    EXPECT_THROW(table->AddStyle("UIButton", "Pressed", nullptr), zv::ArgumentException);
    EXPECT_EQ(1, table->GetCount());
    EXPECT_EQ(first.Get(), table->FindStyle("UIButton", ""));
    EXPECT_EQ(1, second->GetReferenceCount());
}

TEST(UIStyleTable, KeysOrderByTargetThenState)
{
    RefPtr<UIStyleTable> table(new UIStyleTable(), false);
    RefPtr<UIStyle> style = UIStyle::Create();
    // Added out of order on purpose of the check: the target decides before the state, so A with Z
    // comes before B with A, though sorting by state would turn them round. One style may stand
    // under several keys.
    table->AddStyle("B", "A", style.Get());
    table->AddStyle("A", "Z", style.Get());
    table->AddStyle("A", "", style.Get());
    const char* expected[][2] = {{"A", ""}, {"A", "Z"}, {"B", "A"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(String(expected[i][0]), table->GetKeyAt(i).targetName);
        EXPECT_EQ(String(expected[i][1]), table->GetKeyAt(i).stateName);
    }
}

}  // namespace
