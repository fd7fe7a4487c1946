/*
 * Checks the pool that recycles event arguments and the way OnEvent routes mouse events through a
 * tree of panels. The routing tests build a chain of three panels, attach named handlers through a
 * log, send an event to one element and compare the order of the entries. Arguments come from a
 * pool local to each test. Entering and leaving also update the mouse-over flag of each element on
 * the path, and leaving uses the point in the arguments to decide how far up the tree it goes.
 */
#include "UI/EventArgsPool.h"
#include "UI/UIEventId.h"
#include "UI/UIMouseEventArgs.h"
#include "UI/UIMouseWheelEventArgs.h"
#include "UI/UIPanel.h"
#include "UITestSupport.h"

#include "Base/Delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zv::RefPtr;
using zv::UIElement;
using zv::UIMouseEventArgs;
using zv::UIPanel;
using zv::detail::EventArgsPool;
using zv::detail::UIEventId;
using uitest::MakeElement;

int32_t Id(UIEventId id)
{
    return static_cast<int32_t>(id);
}

TEST(EventArgsPool, ReusesOnlyObjectsNobodyElseHolds)
{
    EventArgsPool pool;
    RefPtr<UIMouseEventArgs> first = pool.Create<UIMouseEventArgs>(zv::MouseButton::Left, 1.0f, 2.0f, 1);
    RefPtr<UIMouseEventArgs> second = pool.Create<UIMouseEventArgs>(zv::MouseButton::Right, 3.0f, 4.0f, 2);
    EXPECT_NE(first.Get(), second.Get()) << "both are held";

    UIMouseEventArgs* const address = first.Get();
    first->SetHandled(true);
    // Leaves the pool as the sole holder, which is what makes the object free for reuse.
    first = nullptr;
    RefPtr<UIMouseEventArgs> again = pool.Create<UIMouseEventArgs>(zv::MouseButton::Middle, 5.0f, 6.0f, 3);
    EXPECT_EQ(again.Get(), address);
    // A reused object is set up afresh: the flag set before its release is cleared, and button,
    // position and count are the new ones.
    EXPECT_FALSE(again->IsHandled());
    EXPECT_EQ(again->GetButton(), zv::MouseButton::Middle);
    EXPECT_EQ(again->GetX(), 5.0f);
    EXPECT_EQ(again->GetClickCount(), 3);
    EXPECT_EQ(again->GetReferenceCount(), 2) << "the pool's and the caller's";
    // Three Create calls but two objects, because the third took over the first one's.
    EXPECT_EQ(pool.GetPooledCount<UIMouseEventArgs>(), 2);

    RefPtr<zv::UIMouseWheelEventArgs> wheel = pool.Create<zv::UIMouseWheelEventArgs>(120);
    EXPECT_EQ(wheel->GetDelta(), 120);
    EXPECT_EQ(pool.GetPooledCount<zv::UIMouseWheelEventArgs>(), 1) << "one list per class";
}

// Records which element's handler ran, in order, and who the sender was.
class EventLog
{
public:
    void Attach(UIElement* element, const std::string& name, bool handles = false)
    {
        mHandlers.push_back(Handler{this, element, name, handles});
    }
    // Called after every Attach: the handlers' addresses must stay put.
    void Connect()
    {
        // The delegates point into mHandlers, so the log must also outlive every event raised on
        // the elements.
        for (Handler& handler : mHandlers) {
            handler.element->GetMouseEnterEvent().AddHandler(
                zv::Delegate<void(UIMouseEventArgs*)>(&handler, &Handler::OnEvent));
            handler.element->GetMouseMoveEvent().AddHandler(
                zv::Delegate<void(UIMouseEventArgs*)>(&handler, &Handler::OnEvent));
        }
    }
    std::vector<std::string> entries;

private:
    struct Handler
    {
        EventLog* log;
        UIElement* element;
        std::string name;
        bool handles;
        void OnEvent(UIMouseEventArgs* e)
        {
            // Handlers of ancestors run with the original sender, so a differing sender means the
            // event bubbled up to this element.
            log->entries.push_back(name + (e->GetSender() != element ? "<" : ""));
            // The flag is set after the entry is logged, so a handler that stops an event still
            // appears in the log.
            if (handles) {
                e->SetHandled(true);
            }
        }
    };
    std::vector<Handler> mHandlers;
};

// R holds P, which holds G.
struct Tree
{
    Tree()
    {
        root = MakeElement<UIPanel>();
        parent = MakeElement<UIPanel>();
        child = MakeElement<UIPanel>();
        root->AddChild(parent.Get());
        parent->AddChild(child.Get());
    }
    RefPtr<UIPanel> root, parent, child;
};

// The returned RefPtr keeps the arguments held until the end of the calling statement, so passing
// Args(pool).Get() straight to OnEvent is sound.
RefPtr<UIMouseEventArgs> Args(EventArgsPool& pool, float x = 0.0f, float y = 0.0f)
{
    return pool.Create<UIMouseEventArgs>(zv::MouseButton::None, x, y, 0);
}

TEST(UIEventRouting, EnteringAGrandchildEntersItsAncestorsFirst)
{
    Tree tree;
    EventLog log;
    log.Attach(tree.root.Get(), "R");
    log.Attach(tree.parent.Get(), "P");
    log.Attach(tree.child.Get(), "G");
    log.Connect();
    EventArgsPool pool;
    // Each element on the path from the root down is entered in turn, and each entry bubbles: R
    // alone, then P and R, then G, P and R, making 1 + 2 + 3 = 6 entries. Nobody handles it, so
    // the result is false.
    EXPECT_FALSE(tree.child->OnEvent(Id(UIEventId::MouseEnter), Args(pool).Get()));
    // "<" marks a handler that saw another element's entry bubble up.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"R", "P", "R<", "G", "P<", "R<"}));
    EXPECT_TRUE(tree.root->IsMouseOver());
    EXPECT_TRUE(tree.parent->IsMouseOver());
    EXPECT_TRUE(tree.child->IsMouseOver());
}

TEST(UIEventRouting, AHandledFlagStopsBubblingAfterThatElementsHandlers)
{
    Tree tree;
    EventLog log;
    log.Attach(tree.root.Get(), "R");
    log.Attach(tree.parent.Get(), "P1", true);
    log.Attach(tree.parent.Get(), "P2");
    log.Attach(tree.child.Get(), "G");
    log.Connect();
    EventArgsPool pool;
    RefPtr<UIMouseEventArgs> args = Args(pool);
    // P1 marks the event handled, yet P2 on the same element still runs; the flag is looked at
    // before moving on to the next ancestor, so R logs nothing. The result is the flag's final
    // value.
    EXPECT_TRUE(tree.child->OnEvent(Id(UIEventId::MouseMove), args.Get()));
    EXPECT_EQ(log.entries, (std::vector<std::string>{"G", "P1<", "P2<"}));
    EXPECT_EQ(args->GetSender(), tree.child.Get()) << "the first sender stays";
}

TEST(UIEventRouting, DisabledElementsAndUnhandledIdsRaiseNothing)
{
    Tree tree;
    EventLog log;
    log.Attach(tree.child.Get(), "G");
    log.Connect();
    EventArgsPool pool;
    for (UIEventId id : {UIEventId::MouseWheel, static_cast<UIEventId>(8)}) {
        EXPECT_FALSE(tree.child->OnEvent(Id(id), Args(pool).Get()));
    }
    // A disabled element runs no handlers and hands back the flag as it came in: true for the
    // arguments already handled, false for fresh ones.
    tree.child->SetEnabled(false);
    RefPtr<UIMouseEventArgs> handled = Args(pool);
    handled->SetHandled(true);
    EXPECT_TRUE(tree.child->OnEvent(Id(UIEventId::MouseMove), handled.Get())) << "the flag comes back unchanged";
    EXPECT_FALSE(tree.child->OnEvent(Id(UIEventId::MouseMove), Args(pool).Get()));
    EXPECT_TRUE(log.entries.empty());
}

TEST(UIEventRouting, LeavingTowardAPointInsideTheParentLeavesOnlyTheChild)
{
    Tree tree;
    tree.root->SetSize(zv::SizeF(100, 100));
    tree.parent->SetSize(zv::SizeF(50, 50));
    tree.child->SetSize(zv::SizeF(10, 10));
    // Aligned to the same corner, the panels cover 0 to 100, 0 to 50 and 0 to 10 on both axes.
    for (UIPanel* panel : {tree.root.Get(), tree.parent.Get(), tree.child.Get()}) {
        panel->SetHorizontalAlignment(zv::HorizontalAlignment::Left);
        panel->SetVerticalAlignment(zv::VerticalAlignment::Top);
    }
    tree.root->MeasureLayout(zv::SizeF(100, 100));
    tree.root->ArrangeLayout(zv::RectF(0, 0, 100, 100));
    // Leaving compares the point with the laid out rectangles, so the layout and transform passes
    // have to come before the events.
    tree.root->UpdateTransformHierarchy();

    EventArgsPool pool;
    // Entering the child marks all three panels as under the mouse, which the two leave events
    // then undo step by step.
    tree.child->OnEvent(Id(UIEventId::MouseEnter), Args(pool, 5, 5).Get());
    // The point 30, 30 is past the child's 10 but within the parent's 50, so the walk upwards
    // stops at the parent.
    tree.child->OnEvent(Id(UIEventId::MouseLeave), Args(pool, 30, 30).Get());
    EXPECT_FALSE(tree.child->IsMouseOver());
    EXPECT_TRUE(tree.parent->IsMouseOver());
    EXPECT_TRUE(tree.root->IsMouseOver());

    tree.parent->OnEvent(Id(UIEventId::MouseLeave), Args(pool, 70, 70).Get());
    EXPECT_FALSE(tree.parent->IsMouseOver());
    EXPECT_TRUE(tree.root->IsMouseOver()) << "(70, 70) is still inside the root";
}

}  // namespace
