/*
 * Checks how a panel measures and arranges its children and how its child collection keeps parent
 * links, references and views in step. Most tests build small trees from elements that know only a
 * fake manager, change the collection, then read parents, counts and reference counts. A reference
 * count of 1 means that only the test's own RefPtr is left, and 2 that a collection holds the
 * element too.
 */
#include "UI/UIPanel.h"
#include "UITestSupport.h"

#include <gtest/gtest.h>

namespace {

using zv::RectF;
using zv::RefPtr;
using zv::SizeF;
using zv::UIElement;
using zv::UIPanel;
using uitest::FakeView;
using uitest::MakeElement;

// Wants the same content size whatever the constraint, which makes layout results predictable. The
// destructor counts into a static, so a test can see that an element is really gone.
class SizedElement : public UIElement
{
public:
    explicit SizedElement(SizeF content) : mContent(content) {}
    ~SizedElement() override { ++sDestroyed; }
    static int sDestroyed;

protected:
    SizeF MeasureOverride(const SizeF&) override { return mContent; }

private:
    SizeF mContent;
};

int SizedElement::sDestroyed = 0;

// MakeElement only default-constructs, so elements with a size need their own maker.
RefPtr<SizedElement> MakeSized(float width, float height)
{
    RefPtr<SizedElement> element(new SizedElement(SizeF(width, height)), false);
    element->Initialize(uitest::FakeManager());
    return element;
}

TEST(UIPanelMeasure, OwnSizeUnderConstraints)
{
    struct Case
    {
        SizeF size;
        SizeF constraint;
        SizeF desired;
    };
    // Without children an automatic size comes to 0 by 0. A fixed size is cut per axis: 100 by 50
    // under 80 by 200 gives 80 by 50.
    const Case cases[] = {
        {SizeF::Auto, {200, 200}, {0, 0}},
        {{100, 50}, {200, 200}, {100, 50}},
        {{100, 50}, {80, 200}, {80, 50}},
    };
    for (const Case& c : cases) {
        RefPtr<UIPanel> panel = MakeElement<UIPanel>();
        panel->SetSize(c.size);
        panel->MeasureLayout(c.constraint);
        EXPECT_EQ(c.desired, panel->GetDesiredSize());
    }
}

TEST(UIPanelLayout, ChildrenShareTheOriginAndCoverTheFinalSize)
{
    RefPtr<UIPanel> panel = MakeElement<UIPanel>();
    RefPtr<SizedElement> wide = MakeSized(30, 10);
    RefPtr<SizedElement> tall = MakeSized(20, 40);
    for (UIElement* child : {static_cast<UIElement*>(wide.Get()), static_cast<UIElement*>(tall.Get())}) {
        child->SetHorizontalAlignment(zv::HorizontalAlignment(zv::HorizontalAlignment::Stretch));
        child->SetVerticalAlignment(zv::VerticalAlignment(zv::VerticalAlignment::Stretch));
        panel->AddChild(child);
    }
    panel->MeasureLayout(SizeF(200, 200));
    // Children overlap instead of stacking, so each axis takes the larger child: max(30, 20) = 30
    // and max(10, 40) = 40.
    EXPECT_EQ(SizeF(30, 40), panel->GetDesiredSize());
    panel->SetHorizontalAlignment(zv::HorizontalAlignment(zv::HorizontalAlignment::Stretch));
    panel->SetVerticalAlignment(zv::VerticalAlignment(zv::VerticalAlignment::Stretch));
    panel->ArrangeLayout(RectF(0, 0, 25, 25));
    // A stretched child gets the larger of its desired and the final size on each axis. With 25 by
    // 25, wide becomes max(30, 25) by max(10, 25), which is 30 by 25, and tall becomes 25 by 40. A
    // child may thus reach beyond the panel.
    EXPECT_EQ(RectF(0, 0, 30, 25), wide->GetLocalRect());
    EXPECT_EQ(RectF(0, 0, 25, 40), tall->GetLocalRect());
}

TEST(UIPanelChildren, ParentLinksFollowTheCollection)
{
    RefPtr<UIPanel> first = MakeElement<UIPanel>();
    RefPtr<UIPanel> second = MakeElement<UIPanel>();
    RefPtr<UIElement> child = MakeElement<UIElement>();
    first->AddChild(child.Get());
    EXPECT_EQ(first.Get(), child->GetParent());
    EXPECT_EQ(2, child->GetReferenceCount());

    // A child that has a parent is refused everywhere, even by the panel that already holds it; it
    // has to be removed first.
    for (UIPanel* target : {second.Get(), first.Get()}) {
        EXPECT_THROW(target->AddChild(child.Get()), zv::InvalidOperationException);
    }
    EXPECT_EQ(first.Get(), child->GetParent());
    EXPECT_EQ(1, first->GetVisualChildrenCount());
    EXPECT_EQ(0, second->GetVisualChildrenCount());

    // Removing an element that belongs to another panel is no error: it returns false and leaves
    // the link alone.
    EXPECT_FALSE(second->RemoveChild(child.Get()));
    EXPECT_TRUE(first->RemoveChild(child.Get()));
    EXPECT_EQ(nullptr, child->GetParent());
    second->AddChild(child.Get());
    EXPECT_EQ(second.Get(), child->GetParent());
}

TEST(UIPanelChildren, BadInputChangesNothing)
{
    RefPtr<UIPanel> panel = MakeElement<UIPanel>();
    RefPtr<UIPanel> inner = MakeElement<UIPanel>();
    RefPtr<UIElement> child = MakeElement<UIElement>();
    panel->AddChild(inner.Get());
    EXPECT_THROW(panel->GetVisualChild(1), zv::OutOfRangeException);
    EXPECT_THROW(panel->GetVisualChild(-1), zv::OutOfRangeException);
    // The index is past the single child, and the refused insert must not have set the parent
    // already.
    EXPECT_THROW(panel->GetChildren()->Insert(5, child.Get()), zv::OutOfRangeException);
    EXPECT_EQ(nullptr, child->GetParent());
    EXPECT_THROW(panel->AddChild(nullptr), zv::ArgumentException);
    // A panel inside its own subtree.
    EXPECT_THROW(inner->AddChild(panel.Get()), zv::InvalidOperationException);
    EXPECT_THROW(panel->AddChild(panel.Get()), zv::InvalidOperationException);
    EXPECT_EQ(0, inner->GetVisualChildrenCount());
    EXPECT_EQ(1, panel->GetVisualChildrenCount());
    // The refused adds kept no reference to the panel; one held by its own subtree would form a
    // cycle that never frees.
    EXPECT_EQ(1, panel->GetReferenceCount());

    RefPtr<UIPanel> uninitialised(new UIPanel(), false);
    EXPECT_THROW(uninitialised->AddChild(child.Get()), zv::InvalidOperationException);
    EXPECT_EQ(nullptr, child->GetParent());
}

TEST(UIPanelChildren, ReplacingChecksTheNewChildFirst)
{
    RefPtr<UIPanel> panel = MakeElement<UIPanel>();
    RefPtr<UIPanel> other = MakeElement<UIPanel>();
    RefPtr<UIElement> a = MakeElement<UIElement>();
    RefPtr<UIElement> b = MakeElement<UIElement>();
    RefPtr<UIElement> taken = MakeElement<UIElement>();
    panel->AddChild(a.Get());
    other->AddChild(taken.Get());
    // The new child is checked before the old one is let go; in the other order, the throw would
    // leave the slot's old child without its parent.
    EXPECT_THROW(panel->GetChildren()->SetAt(0, taken.Get()), zv::InvalidOperationException);
    EXPECT_EQ(panel.Get(), a->GetParent());
    // Putting the same child back is allowed, although it already has a parent, and leaves the
    // reference count at 2.
    panel->GetChildren()->SetAt(0, a.Get());
    EXPECT_EQ(panel.Get(), a->GetParent());
    EXPECT_EQ(2, a->GetReferenceCount());
    panel->GetChildren()->SetAt(0, b.Get());
    EXPECT_EQ(nullptr, a->GetParent());
    EXPECT_EQ(1, a->GetReferenceCount());
    EXPECT_EQ(panel.Get(), b->GetParent());
}

TEST(UIPanelChildren, ClearingReleasesAndUnparents)
{
    // The counter is static and keeps the count of earlier tests, so it is reset before use.
    SizedElement::sDestroyed = 0;
    RefPtr<UIPanel> panel = MakeElement<UIPanel>();
    RefPtr<SizedElement> kept = MakeSized(1, 1);
    panel->AddChild(kept.Get());
    {
        RefPtr<SizedElement> dropped = MakeSized(1, 1);
        panel->AddChild(dropped.Get());
    }
    // The collection holds the last reference to the dropped element, so clearing destroys exactly
    // that one, while the other lives on through the test's RefPtr.
    panel->GetChildren()->Clear();
    EXPECT_EQ(1, SizedElement::sDestroyed);
    EXPECT_EQ(nullptr, kept->GetParent());
    EXPECT_EQ(1, kept->GetReferenceCount());
}

TEST(UIPanelChildren, DestroyedPanelLeavesNoParentBehind)
{
    RefPtr<UIElement> child = MakeElement<UIElement>();
    RefPtr<zv::UIElementCollection> children;
    {
        RefPtr<UIPanel> panel = MakeElement<UIPanel>();
        panel->AddChild(child.Get());
        // The collection outlives its panel here. It loses its owner but still holds the child,
        // until Clear gives that reference back.
        children = panel->GetChildren();
    }
    EXPECT_EQ(nullptr, child->GetParent());
    EXPECT_EQ(nullptr, children->GetOwner());
    children->Clear();
    EXPECT_EQ(1, child->GetReferenceCount());
}

TEST(UIPanelChildren, ViewReachesTheWholeSubtree)
{
    RefPtr<UIPanel> root = MakeElement<UIPanel>();
    RefPtr<UIPanel> inner = MakeElement<UIPanel>();
    RefPtr<UIElement> leaf = MakeElement<UIElement>();
    // Built before the root joins a view.
    inner->AddChild(leaf.Get());
    root->AddChild(inner.Get());
    EXPECT_EQ(nullptr, leaf->GetOwnerLayoutView());

    // A root has no parent and gets its view directly; the call has to pass it down through both
    // levels.
    root->SetParent(nullptr, FakeView(0));
    EXPECT_EQ(FakeView(0), inner->GetOwnerLayoutView());
    EXPECT_EQ(FakeView(0), leaf->GetOwnerLayoutView());

    // A subtree attached later gets the view; a detached one loses it.
    RefPtr<UIPanel> late = MakeElement<UIPanel>();
    RefPtr<UIElement> lateLeaf = MakeElement<UIElement>();
    late->AddChild(lateLeaf.Get());
    root->AddChild(late.Get());
    EXPECT_EQ(FakeView(0), lateLeaf->GetOwnerLayoutView());
    // The inner panel keeps its leaf, so the view has to be taken from the whole detached subtree,
    // not just its top.
    root->RemoveChild(inner.Get());
    EXPECT_EQ(nullptr, inner->GetOwnerLayoutView());
    EXPECT_EQ(nullptr, leaf->GetOwnerLayoutView());
}

}  // namespace
