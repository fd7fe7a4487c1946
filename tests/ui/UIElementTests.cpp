/*
 * Checks the base element through its whole cycle: initialisation, measure and arrange, global
 * rectangles, hit testing, properties and styles. Layout tests measure with an available size,
 * arrange into a slot, and then read the local rectangle; global values and hit tests also need
 * UpdateTransformHierarchy from the root. Style tests fill a table, run ApplyTemplateHierarchy and
 * read the resulting background. Much of what they check is precedence: a value set on the element
 * itself outranks one taken from the table, and a state's value goes when the state does.
 */
#include "UI/UIElement.h"
#include "UI/UIPanel.h"
#include "UI/UIStyleTable.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using zv::HorizontalAlignment;
using zv::PointF;
using zv::RectF;
using zv::RefPtr;
using zv::SizeF;
using zv::ThicknessF;
using zv::UIElement;
using zv::UIPanel;
using zv::VerticalAlignment;
using uitest::MakeElement;

// An element whose content measures a fixed size.
class FixedElement : public UIElement
{
public:
    // Stands in for real content, so the automatic size in the layout cases is a known 20 by 10.
    SizeF mContent{20.0f, 10.0f};

protected:
    SizeF MeasureOverride(const SizeF&) override { return mContent; }
};

// Compares field by field with float tolerance, so a failure names the field that differs.
void ExpectRect(const RectF& expected, const RectF& actual)
{
    EXPECT_FLOAT_EQ(expected.x, actual.x);
    EXPECT_FLOAT_EQ(expected.y, actual.y);
    EXPECT_FLOAT_EQ(expected.width, actual.width);
    EXPECT_FLOAT_EQ(expected.height, actual.height);
}

// One row of the layout table: the element's settings, the space offered, and the two results, its
// desired size with margin and its local rectangle without it.
struct LayoutCase
{
    const char* name;
    bool fixedContent;
    SizeF size;
    ThicknessF margin;
    // Raw integers let a row hold values outside the enumeration. The row with 4 and -1 still
    // measures 20 by 10 but is arranged to an empty rectangle.
    int32_t horizontal;
    int32_t vertical;
    SizeF available;
    SizeF desired;
    RectF local;
};

// NaN leaves an axis automatic, so a size of 40 by NaN on an element without content measures 40
// by 0.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// Infinity counts as automatic too: without content it measures 0 by 0, and stretching then fills
// the 100 by 50 slot.
const float kInf = std::numeric_limits<float>::infinity();

TEST(UIElementLayout, MeasureAndArrange)
{
    // Alignments 0, 1, 2 and 3 mean near edge, centre, far edge and stretch. For "centred with
    // margin", 20 by 10 plus 5 on each side asks for 30 by 20; the slot inside the margin is 90 by
    // 40, so x = 5 + (90 - 20) / 2 = 40 and y = 5 + (40 - 10) / 2 = 20. Where margins of 60 and 60
    // exceed the width of 100, the width stops at 0 instead of going negative.
    const LayoutCase cases[] = {
        {"centred content", true, SizeF::Auto, ThicknessF(), 1, 1, {100, 50}, {20, 10}, {40, 20, 20, 10}},
        {"centred with margin", true, SizeF::Auto, ThicknessF(5), 1, 1, {100, 50}, {30, 20}, {40, 20, 20, 10}},
        {"margin alone", false, SizeF::Auto, ThicknessF(5), 1, 1, {100, 50}, {10, 10}, {50, 25, 0, 0}},
        {"stretch with margin", false, SizeF::Auto, ThicknessF(5), 3, 3, {100, 50}, {10, 10}, {5, 5, 90, 40}},
        {"explicit width centred", false, {40, kNaN}, ThicknessF(), 1, 0, {100, 50}, {40, 0}, {0, 0, 40, 0}},
        {"left top", true, SizeF::Auto, ThicknessF(), 0, 0, {100, 50}, {20, 10}, {0, 0, 20, 10}},
        {"right bottom", true, SizeF::Auto, ThicknessF(), 2, 2, {100, 50}, {20, 10}, {80, 40, 20, 10}},
        {"infinite size is automatic", false, {kInf, kInf}, ThicknessF(), 3, 3, {100, 50}, {0, 0}, {0, 0, 100, 50}},
        {"alignment out of range", true, SizeF::Auto, ThicknessF(), 4, -1, {100, 50}, {20, 10}, {0, 0, 0, 0}},
        {"margin larger than space", false, SizeF::Auto, ThicknessF(60, 30, 60, 30), 3, 3, {100, 50}, {120, 60},
         {60, 30, 0, 0}},
        {"explicit size clamped by constraint", false, {100, 50}, ThicknessF(), 0, 0, {80, 200}, {80, 50},
         {0, 0, 80, 50}},
    };
    for (const LayoutCase& c : cases) {
        // Adds the row's name to a failure, since the rows share the same checks.
        SCOPED_TRACE(c.name);
        // The explicit RefPtr<UIElement> gives both branches of the conditional the same type.
        RefPtr<UIElement> element = c.fixedContent ? RefPtr<UIElement>(MakeElement<FixedElement>())
                                                   : MakeElement<UIElement>();
        element->SetSize(c.size);
        element->SetMargin(c.margin);
        element->SetHorizontalAlignment(HorizontalAlignment(c.horizontal));
        element->SetVerticalAlignment(VerticalAlignment(c.vertical));
        // Measuring comes first because arranging an automatic size needs the content size found
        // here.
        element->MeasureLayout(c.available);
        EXPECT_FLOAT_EQ(c.desired.width, element->GetDesiredSize().width);
        EXPECT_FLOAT_EQ(c.desired.height, element->GetDesiredSize().height);
        element->ArrangeLayout(RectF(0, 0, c.available.width, c.available.height));
        ExpectRect(c.local, element->GetLocalRect());
        EXPECT_GE(element->GetLocalRect().width, 0.0f);
        EXPECT_GE(element->GetLocalRect().height, 0.0f);
    }
}

TEST(UIElementLayout, GlobalRectangleAddsTheParentsPosition)
{
    RefPtr<UIPanel> root = MakeElement<UIPanel>();
    RefPtr<UIElement> child = MakeElement<UIElement>();
    root->AddChild(child.Get());
    root->SetOpacity(0.5f);
    child->SetOpacity(0.5f);
    // The root gets an empty slot at 10, 10, so it contributes a position but no size.
    root->ArrangeLayout(RectF(10, 10, 0, 0));
    child->SetSize(SizeF(20, 20));
    child->SetHorizontalAlignment(HorizontalAlignment(HorizontalAlignment::Left));
    child->SetVerticalAlignment(VerticalAlignment(VerticalAlignment::Top));
    child->MeasureLayout(SizeF(100, 100));
    // The child is arranged by hand at 5, 5 within the root, so its global corner is 10 + 5 = 15
    // on both axes.
    child->ArrangeLayout(RectF(5, 5, 100, 100));
    // Carries positions and opacities from the root down; the global values are read after it.
    root->UpdateTransformHierarchy();
    ExpectRect(RectF(10, 10, 0, 0), root->GetGlobalRect());
    ExpectRect(RectF(15, 15, 20, 20), child->GetGlobalRect());
    // Opacities multiply down the tree: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(0.25f, child->GetCombinedOpacity());
}

TEST(UIElementHitTest, EdgesCountAndTheLastChildWins)
{
    RefPtr<UIPanel> root = MakeElement<UIPanel>();
    RefPtr<UIElement> lower = MakeElement<UIElement>();
    RefPtr<UIElement> upper = MakeElement<UIElement>();
    root->AddChild(lower.Get());
    root->AddChild(upper.Get());
    root->SetHorizontalAlignment(HorizontalAlignment(HorizontalAlignment::Stretch));
    root->SetVerticalAlignment(VerticalAlignment(VerticalAlignment::Stretch));
    // The lower child has no content or size, so it needs stretching to cover the root's 100 by
    // 100.
    lower->SetHorizontalAlignment(HorizontalAlignment(HorizontalAlignment::Stretch));
    lower->SetVerticalAlignment(VerticalAlignment(VerticalAlignment::Stretch));
    upper->SetSize(SizeF(20, 20));
    upper->SetHorizontalAlignment(HorizontalAlignment(HorizontalAlignment::Left));
    upper->SetVerticalAlignment(VerticalAlignment(VerticalAlignment::Top));
    root->MeasureLayout(SizeF(100, 100));
    root->ArrangeLayout(RectF(0, 0, 100, 100));
    root->UpdateTransformHierarchy();

    struct HitCase
    {
        PointF point;
        UIElement* expected;
    };
    // The upper child covers 0 to 20 with both edges included, so 20, 20 hits it while 21, 20
    // falls through to the lower one. The root's far corner still counts, and 101, 50 lies outside
    // everything and gives null.
    const HitCase cases[] = {
        {{20, 20}, upper.Get()},   // right and bottom edge of the upper child
        {{10, 10}, upper.Get()},   // both children contain it: the later one
        {{21, 20}, lower.Get()},
        {{100, 100}, lower.Get()},
        {{101, 50}, nullptr},
    };
    for (const HitCase& c : cases) {
        EXPECT_EQ(c.expected, root->CheckMouseHoverElement(c.point)) << c.point.x << ", " << c.point.y;
    }
}

TEST(UIElementChildren, ElementWithoutChildrenRefusesGetVisualChild)
{
    RefPtr<UIElement> element = MakeElement<UIElement>();
    EXPECT_EQ(0, element->GetVisualChildrenCount());
    // A plain element refuses the call as an invalid operation, where UIControl reports an index
    // out of range.
    EXPECT_THROW(element->GetVisualChild(0), zv::InvalidOperationException);
}

TEST(UIElementInitialize, RefusesNullManagerAndUseBeforeInitialize)
{
    // Built directly instead of through MakeElement, because the test needs an element that has
    // not been initialised.
    RefPtr<UIElement> element(new UIElement(), false);
    EXPECT_THROW(element->Initialize(nullptr), zv::ArgumentException);
    EXPECT_THROW(element->ApplyTemplateHierarchy(nullptr, nullptr), zv::InvalidOperationException);
    // Follows two refused calls, so it also shows that they left the element fit to be
    // initialised.
    element->Initialize(uitest::FakeManager());
    // The key name equals the class name, the same text the style tests pass as the target of a
    // style.
    EXPECT_EQ(zv::String("UIElement"), element->GetKeyName());
    RefPtr<UIPanel> panel = MakeElement<UIPanel>();
    EXPECT_EQ(zv::String("UIPanel"), panel->GetKeyName());
    EXPECT_EQ(zv::UIElement::GetClassTypeInfo(), panel->GetThisTypeInfo()->GetBaseType());
    EXPECT_EQ(1, panel->GetThisTypeInfo()->GetTypeFlag());
}

TEST(UIElementProperties, RecordAndSources)
{
    const auto& list = UIElement::GetClassTypeInfo()->GetPropertyList();
    ASSERT_EQ(4, list.GetCount());
    EXPECT_EQ(&UIElement::BackgroundProperty, list.GetAt(0));
    EXPECT_EQ(&UIElement::VerticalAlignmentProperty, list.GetAt(3));
    RefPtr<UIElement> element = MakeElement<UIElement>();
    EXPECT_EQ(HorizontalAlignment::Center, element->GetHorizontalAlignment().GetValue());
    element->SetVerticalAlignment(VerticalAlignment(VerticalAlignment::Bottom));
    // Source slots are numbered apart from the property list: vertical alignment is list entry 3
    // but slot 0. A value set through its setter has source 2, an untouched one 0.
    EXPECT_EQ(2, element->GetValueSource(0));
    EXPECT_EQ(0, element->GetValueSource(1));
}

// Gives each test a new table and two brushes of its own, told apart by address.
class UIElementStyleTest : public ::testing::Test
{
protected:
    RefPtr<zv::UIStyleTable> mTable{new zv::UIStyleTable(), false};
    RefPtr<zv::Brush> mNormal = uitest::MakeBrush();
    RefPtr<zv::Brush> mOver = uitest::MakeBrush();

    void AddBackground(const char* target, const char* state, const RefPtr<zv::Brush>& brush)
    {
        RefPtr<zv::UIStyle> style = zv::UIStyle::Create();
        style->background = brush;
        // The table keeps the brush alive through the style, which is one of the references
        // counted in the visual state test.
        mTable->AddStyle(target, state, style.Get());
    }
};

TEST_F(UIElementStyleTest, StyleBackgroundReachesSourcesZeroAndOneOnly)
{
    AddBackground("UIElement", "", mNormal);
    RefPtr<UIElement> untouched = MakeElement<UIElement>();
    RefPtr<UIElement> styled = MakeElement<UIElement>();
    RefPtr<UIElement> own = MakeElement<UIElement>();
    RefPtr<zv::Brush> ownBrush = uitest::MakeBrush();
    own->SetBackground(ownBrush);
    RefPtr<zv::Brush> earlier = uitest::MakeBrush();
    // Writes a background with source 1, the source the table's values carry, as though an earlier
    // style had set it.
    zv::tr::Property::SetPropertyValueDirect(styled.Get(), &UIElement::BackgroundProperty, earlier, 1);

    for (UIElement* element : {untouched.Get(), styled.Get(), own.Get()}) {
        element->ApplyTemplateHierarchy(mTable.Get(), nullptr);
    }
    // The pass replaces backgrounds of source 0 and 1 and marks the untouched element's as 1; the
    // one set through the setter keeps its brush and source 2.
    EXPECT_EQ(mNormal.Get(), untouched->GetBackground().Get());
    EXPECT_EQ(1, untouched->GetValueSource(2));
    EXPECT_EQ(mNormal.Get(), styled->GetBackground().Get());
    EXPECT_EQ(ownBrush.Get(), own->GetBackground().Get());
    EXPECT_EQ(2, own->GetValueSource(2));
}

TEST_F(UIElementStyleTest, VisualStateBackgroundGoesWithTheState)
{
    AddBackground("UIElement", "MouseOver", mOver);
    RefPtr<UIElement> element = MakeElement<UIElement>();
    element->ApplyTemplateHierarchy(mTable.Get(), nullptr);
    // The table holds a style for MouseOver alone, so an element not in that state gets no
    // background.
    EXPECT_TRUE(element->GetBackground().IsNull());

    element->GoToVisualState("MouseOver");
    // Changing state just marks the style as out of date. The new background arrives with the next
    // ApplyTemplateHierarchy, not here.
    EXPECT_EQ(zv::detail::InvalidateFlags::Style, element->GetInvalidateFlags().GetValue());
    element->ApplyTemplateHierarchy(mTable.Get(), nullptr);
    EXPECT_EQ(mOver.Get(), element->GetBackground().Get());
    EXPECT_EQ(mOver.Get(), element->GetCurrentStyle()->background.value.Get());

    element->GoToVisualState("");
    element->ApplyTemplateHierarchy(mTable.Get(), nullptr);
    EXPECT_EQ(nullptr, element->GetCurrentStyle());
    // With no matching style left, the pass takes the background away again instead of leaving the
    // last one in place.
    EXPECT_TRUE(element->GetBackground().IsNull());
    // Had the element kept the brush after leaving the state, the count would be 3.
    EXPECT_EQ(2, mOver->GetReferenceCount());  // the test and the table
}

// A merge takes only values a source sets itself, so what a parent took
// from the table stays with the parent; its own values reach the children.
TEST_F(UIElementStyleTest, ChildrenInheritTheParentsOwnValues)
{
    AddBackground("UIPanel", "", mNormal);
    RefPtr<UIPanel> panel = MakeElement<UIPanel>();
    RefPtr<UIElement> child = MakeElement<UIElement>();
    panel->AddChild(child.Get());
    // Set on the panel's local style, so it is a value of its own and may pass to the child,
    // unlike the brush that comes from the table.
    panel->GetLocalStyle()->fontSize = 20;
    panel->ApplyTemplateHierarchy(mTable.Get(), nullptr);
    EXPECT_EQ(mNormal.Get(), panel->GetBackground().Get());
    EXPECT_TRUE(child->GetBackground().IsNull());
    EXPECT_EQ(20, child->GetLocalStyle()->fontSize.value);

    AddBackground("UIElement", "", mOver);
    child->GoToVisualState("");
    // The pass starts at the panel and reaches the child, which now finds a style for its own
    // class.
    panel->ApplyTemplateHierarchy(mTable.Get(), nullptr);
    EXPECT_EQ(mOver.Get(), child->GetBackground().Get());
    // Picking up a table style does not drop the font size inherited in the first pass.
    EXPECT_EQ(20, child->GetLocalStyle()->fontSize.value);
}

}  // namespace
