/*
 * Injects mouse and keyboard input into a layout view and checks hover, click counts and what the
 * view keeps of its elements. The tests lay the view out at 640 by 480 where they need rectangles,
 * inject input, then read the hovered element or a MouseLog. A MouseLog has to exist before the
 * input it is to record. Click counting runs on mNow, which the fixture gives the view as its tick
 * source.
 */
#include "UI/UIContentControl.h"
#include "UI/UILayoutRoot.h"
#include "UI/UIPanel.h"
#include "UITestSupport.h"
#include "UIViewFixture.h"

#include "Base/Delegate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zv::MouseButton;
using zv::RefPtr;
using zv::UIElement;
using zv::UIMouseEventArgs;

// Records the element, the event and the click count of every mouse event
// that reaches the watched elements' handlers.
class MouseLog
{
public:
    // The vector is filled first and the handlers are bound in a second pass, since each delegate
    // holds the address of a Watch inside it. Nothing here takes the handlers off again, so inject
    // no mouse input once the log is out of scope.
    explicit MouseLog(const std::vector<std::pair<UIElement*, std::string>>& watched)
    {
        // Reserved, so that the handlers' addresses stay put.
        mWatched.reserve(watched.size());
        for (const auto& pair : watched) {
            mWatched.emplace_back(pair);
        }
        for (Watch& w : mWatched) {
            w.log = this;
            w.element->GetMouseEnterEvent().AddHandler(zv::Delegate<void(UIMouseEventArgs*)>(&w, &Watch::Enter));
            w.element->GetMouseLeaveEvent().AddHandler(zv::Delegate<void(UIMouseEventArgs*)>(&w, &Watch::Leave));
            w.element->GetMouseDownEvent().AddHandler(zv::Delegate<void(UIMouseEventArgs*)>(&w, &Watch::Down));
            w.element->GetMouseUpEvent().AddHandler(zv::Delegate<void(UIMouseEventArgs*)>(&w, &Watch::Up));
        }
    }
    // A copy's Watch objects would still write to the first log.
    MouseLog(const MouseLog&) = delete;
    MouseLog& operator=(const MouseLog&) = delete;

    std::vector<std::string> entries;
    // A press is stored as its click count and a release as the negated count, in the order they
    // came.
    std::vector<int> clicks;

private:
    struct Watch
    {
        explicit Watch(const std::pair<UIElement*, std::string>& p) : element(p.first), name(p.second) {}
        UIElement* element;
        std::string name;
        MouseLog* log = nullptr;
        void Note(const char* what, UIMouseEventArgs* e)
        {
            // Only the element's own entry or leave; bubbled ones are noise here.
            if (e->GetSender() == element) {
                log->entries.push_back(std::string(what) + " " + name);
            }
        }
        void Enter(UIMouseEventArgs* e) { Note("enter", e); }
        void Leave(UIMouseEventArgs* e) { Note("leave", e); }
        void Down(UIMouseEventArgs* e)
        {
            if (e->GetSender() == element) {
                log->clicks.push_back(e->GetClickCount());
            }
        }
        void Up(UIMouseEventArgs* e)
        {
            if (e->GetSender() == element) {
                log->clicks.push_back(-e->GetClickCount());
            }
        }
    };
    std::vector<Watch> mWatched;
};

class LayoutViewTest : public uitest::ViewTest
{
protected:
    zv::UILayoutRoot* Root() const { return View()->GetLayoutRoot(); }
};

TEST_F(LayoutViewTest, BeforeTheFirstLayoutOnlyTheRootsCornerIsHit)
{
    EXPECT_FALSE(View()->InjectMouseMove(0, 0));
    EXPECT_EQ(View()->GetHoveredElement(), Root()) << "a zero-size rectangle holds its corner";
    EXPECT_FALSE(View()->InjectMouseMove(1, 0));
    EXPECT_EQ(View()->GetHoveredElement(), nullptr);
}

TEST_F(LayoutViewTest, TheHostPanelFillsTheViewAndTheRootEntersAndLeavesAroundIt)
{
    View()->UpdateLayout(zv::SizeF(640, 480));
    UIElement* host = Root()->GetContentHost();
    ASSERT_NE(host, nullptr);
    EXPECT_EQ(host->GetGlobalRect(), zv::RectF(0, 0, 640, 480));
    EXPECT_EQ(Root()->GetGlobalRect(), zv::RectF(0, 0, 640, 480));

    MouseLog log({{Root(), "root"}, {host, "host"}});
    // The far corner belongs to the rectangle, so (640, 480) still hits the host, while x = 700 is
    // outside.
    View()->InjectMouseMove(640, 480);
    EXPECT_EQ(View()->GetHoveredElement(), host);
    View()->InjectMouseMove(700, 10);
    EXPECT_EQ(View()->GetHoveredElement(), nullptr);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"enter root", "enter host", "leave root", "leave host"}));
}

TEST_F(LayoutViewTest, PressesCountClicksPerButtonOnTheInjectedClock)
{
    View()->UpdateLayout(zv::SizeF(640, 480));
    MouseLog log({{Root()->GetContentHost(), "host"}});
    View()->InjectMouseMove(10, 10);
    struct Step
    {
        uint64_t at;
        MouseButton button;
        bool down;
    };
    // Left presses at 0, 100 and 200 count 1, 2, 3; the one at 300 follows just as closely yet
    // gives 1, so a run ends at three. At 601 the gap is 301 ticks, too long to go on, so the
    // count is 1 and not 2. The right press at 150 does not break the left run.
    const Step steps[] = {
        {0, MouseButton::Left, true},   {0, MouseButton::Left, false}, {100, MouseButton::Left, true},
        {150, MouseButton::Right, true}, {200, MouseButton::Left, true}, {300, MouseButton::Left, true},
        {601, MouseButton::Left, true},  {601, MouseButton::Left, false},
    };
    const uint64_t start = mNow;
    for (const Step& step : steps) {
        mNow = start + step.at;
        if (step.down) {
            View()->InjectMouseButtonDown(step.button, 10, 10);
        } else {
            View()->InjectMouseButtonUp(step.button, 10, 10);
        }
    }
    // Ups carry 0 (logged as -0); the right press keeps its own count.
    EXPECT_EQ(log.clicks, (std::vector<int>{1, 0, 2, 1, 3, 1, 1, 0}));
}

TEST_F(LayoutViewTest, ButtonsOutsideTheTrackersAndKeysWithoutFocusAreIgnored)
{
    View()->UpdateLayout(zv::SizeF(640, 480));
    View()->InjectMouseMove(10, 10);
    // 6 lies above and -1 below the tracked buttons, so both ends of the range are tried.
    EXPECT_FALSE(View()->InjectMouseButtonDown(MouseButton(6), 10, 10));
    EXPECT_FALSE(View()->InjectMouseButtonUp(MouseButton(-1), 10, 10));
    EXPECT_FALSE(View()->InjectKeyDown(zv::Keys::A, zv::ModifierKeys()));
    EXPECT_FALSE(View()->InjectKeyUp(zv::Keys::A, zv::ModifierKeys()));
    EXPECT_FALSE(View()->InjectTextInput('a'));
    EXPECT_FALSE(View()->InjectMouseWheel(120)) << "elements have no wheel handler";
}

TEST_F(LayoutViewTest, AnElementTakenOutOfTheTreeIsForgotten)
{
    RefPtr<UIElement> content(new UIElement(), false);
    content->Initialize(mManager.Get());
    content->SetSize(zv::SizeF(100, 100));
    content->SetHorizontalAlignment(zv::HorizontalAlignment::Left);
    content->SetVerticalAlignment(zv::VerticalAlignment::Top);
    Root()->SetContent(content.Get());
    // Kept for comparison only; after the next line the tree alone keeps the element alive.
    UIElement* const address = content.Get();
    content = nullptr;
    View()->UpdateLayout(zv::SizeF(640, 480));
    View()->InjectMouseMove(10, 10);
    View()->InjectMouseButtonDown(MouseButton::Left, 10, 10);
    ASSERT_EQ(View()->GetHoveredElement(), address);

    Root()->SetContent(nullptr);  // the last reference goes
    // Checked before any further input: taking the element out clears hover and click tracker at
    // once, not at the next move.
    EXPECT_EQ(View()->GetHoveredElement(), nullptr);
    EXPECT_EQ(View()->GetClickTracker(MouseButton::Left).element, nullptr);
    // This point lay inside the removed 100 by 100 element; now the host behind it is hit.
    View()->InjectMouseMove(20, 20);
    View()->InjectMouseButtonDown(MouseButton::Left, 20, 20);
    EXPECT_EQ(View()->GetHoveredElement(), Root()->GetContentHost());
}

}  // namespace
