/*
 * Checks how a control manages the root of its visual tree and how a content control hands its
 * content to a host. The control tests cover child indexes, the visual state that mouse events
 * select, and the root's size in layout. The content tests turn on an order of calls: SetContent
 * records the element, and the next ApplyTemplate puts it under the host. They repeat both calls
 * in several orders to show that replaced, cleared or refused content leaves parents and
 * references as expected.
 */
#include "UI/EventArgsPool.h"
#include "UI/UIContentControl.h"
#include "UI/UIControl.h"
#include "UI/UIEventId.h"
#include "UI/UIPanel.h"
#include "UITestSupport.h"

#include "Base/Exception.h"

#include <gtest/gtest.h>

namespace {

using zv::RectF;
using zv::RefPtr;
using zv::SizeF;
using zv::UIControl;
using zv::UIElement;
using uitest::MakeElement;

// A control that lets a test call its layout overrides.
class OpenControl : public UIControl
{
public:
    using UIControl::ArrangeOverride;
    using UIControl::MeasureOverride;
};

class SizedElement : public UIElement
{
protected:
    // Ignores the space offered, so the root asks for 80 by 30 even where less is available.
    SizeF MeasureOverride(const SizeF&) override { return SizeF(80, 30); }
};

TEST(UIControlTest, AFreshControlHasNoChildren)
{
    RefPtr<UIControl> control = MakeElement<UIControl>();
    EXPECT_EQ(control->GetVisualChildrenCount(), 0);
    EXPECT_THROW(control->GetVisualChild(0), zv::OutOfRangeException);
    // The temporary RefPtr ends with this statement, so the root stays alive only through a
    // reference the control takes itself.
    control->SetVisualTreeRoot(MakeElement<UIElement>().Get());
    EXPECT_EQ(control->GetVisualChildrenCount(), 1);
    EXPECT_THROW(control->GetVisualChild(1), zv::OutOfRangeException);
    EXPECT_THROW(control->GetVisualChild(-1), zv::OutOfRangeException);
}

TEST(UIControlTest, TheMouseSwitchesTheVisualState)
{
    RefPtr<UIControl> control = MakeElement<UIControl>();
    zv::detail::EventArgsPool pool;
    auto args = [&] { return pool.Create<zv::UIMouseEventArgs>(zv::MouseButton::None, 0.0f, 0.0f, 0); };
    control->OnEvent(static_cast<int32_t>(zv::detail::UIEventId::MouseEnter), args().Get());
    EXPECT_EQ(control->GetVisualState(), UIControl::MouseOverStateName);
    control->OnEvent(static_cast<int32_t>(zv::detail::UIEventId::MouseLeave), args().Get());
    // Leaving clears the state name rather than selecting some other named state.
    EXPECT_TRUE(control->GetVisualState().IsEmpty());
}

TEST(UIControlTest, TheRootIsNeverLaidOutSmallerThanItAsks)
{
    RefPtr<OpenControl> control = MakeElement<OpenControl>();
    control->SetSize(SizeF(50, 20));
    RefPtr<SizedElement> root = MakeElement<SizedElement>();
    root->SetHorizontalAlignment(zv::HorizontalAlignment::Left);
    root->SetVerticalAlignment(zv::VerticalAlignment::Top);
    control->SetVisualTreeRoot(root.Get());

    // The override is called directly, so the control's own size of 50 by 20 does not limit the
    // result: it is what the root asks for.
    const SizeF measured = control->MeasureOverride(SizeF(200, 200));
    EXPECT_EQ(measured.width, 80.0f);
    EXPECT_EQ(measured.height, 30.0f);
    // The control reports the 60 by 25 it was given, yet the root keeps 80 by 30 and reaches 20
    // past the right edge and 5 past the bottom.
    const SizeF arranged = control->ArrangeOverride(SizeF(60, 25));
    EXPECT_EQ(arranged.width, 60.0f);
    EXPECT_EQ(arranged.height, 25.0f);
    EXPECT_EQ(root->GetLocalRect(), RectF(0, 0, 80, 30));
}

TEST(UIContentControlTest, ContentReachesTheHostAtTheTemplatePass)
{
    RefPtr<zv::UIContentControl> control = MakeElement<zv::UIContentControl>();
    RefPtr<UIElement> content = MakeElement<UIElement>();
    control->SetContent(content.Get());
    // Setting content does not create the host; the template pass does.
    EXPECT_EQ(control->GetContentHost(), nullptr);
    control->ApplyTemplate();
    ASSERT_NE(control->GetContentHost(), nullptr);
    EXPECT_EQ(control->GetContentHost()->GetHorizontalAlignment(), zv::HorizontalAlignment::Stretch);
    EXPECT_EQ(content->GetParent(), control->GetContentHost());

    // The same content again: kept alive and put back at the next pass.
    control->SetContent(content.Get());
    // Even for the same element SetContent detaches at once, and the element has no parent until
    // the next pass.
    EXPECT_EQ(content->GetParent(), nullptr);
    control->ApplyTemplate();
    EXPECT_EQ(content->GetParent(), control->GetContentHost());
    EXPECT_EQ(control->GetContentHost()->GetVisualChildrenCount(), 1);

    control->SetContent(nullptr);
    EXPECT_EQ(content->GetParent(), nullptr);
    // The remaining reference is the test's own RefPtr, so neither control nor host still holds
    // the element.
    EXPECT_EQ(content->GetReferenceCount(), 1) << "released by the control";
    control->ApplyTemplate();
    EXPECT_EQ(control->GetContentHost()->GetVisualChildrenCount(), 0);
}

TEST(UIContentControlTest, AContentClearedBeforeTheTemplatePassLeavesTheHostEmpty)
{
    RefPtr<zv::UIContentControl> control = MakeElement<zv::UIContentControl>();
    RefPtr<UIElement> content = MakeElement<UIElement>();
    control->SetContent(content.Get());
    control->SetContent(nullptr);
    // The pass has to cope with a content that was set and withdrawn before any host existed.
    EXPECT_NO_THROW(control->ApplyTemplate());
    EXPECT_EQ(control->GetContentHost()->GetVisualChildrenCount(), 0);
    EXPECT_NO_THROW(control->ApplyTemplate()) << "the next pass too";

    // With a host already there, and a content set again afterwards.
    control->SetContent(content.Get());
    // Here the host exists from the earlier passes, so the clearing runs against a live host
    // instead of a missing one.
    control->SetContent(nullptr);
    EXPECT_NO_THROW(control->ApplyTemplate());
    control->SetContent(content.Get());
    control->ApplyTemplate();
    EXPECT_EQ(content->GetParent(), control->GetContentHost());
}

TEST(UIContentControlTest, ContentWithAnotherParentFailsInTheTemplatePass)
{
    RefPtr<zv::UIContentControl> control = MakeElement<zv::UIContentControl>();
    RefPtr<zv::UIPanel> elsewhere = MakeElement<zv::UIPanel>();
    RefPtr<UIElement> content = MakeElement<UIElement>();
    elsewhere->AddChild(content.Get());
    control->SetContent(content.Get());
    // SetContent accepts the element although a panel already owns it; the conflict shows when the
    // pass tries to add it to the host. The failed pass must leave the element with its first
    // parent.
    EXPECT_THROW(control->ApplyTemplate(), zv::InvalidOperationException);
    EXPECT_EQ(content->GetParent(), elsewhere.Get());
}

}  // namespace
