/*
 * Owns the root of an element tree and connects it to the outside: it lays the tree out, draws it
 * and sends injected input to the right element. Mouse input goes to the captured element, or else
 * to the hovered one, while keys and text go to the element that has the context's focus. The
 * hovered element changes only on mouse moves, by a hit test on the rectangles of the last layout.
 * Pointers to elements are borrowed, and elements that leave the tree have them cleared through
 * ForgetElement.
 */
#include "UI/UILayoutView.h"

#include "Base/Environment.h"
#include "Base/Exception.h"
#include "UI/EventArgsPool.h"
#include "UI/UIContext.h"
#include "UI/UIEventId.h"
#include "UI/UIKeyEventArgs.h"
#include "UI/UILayoutRoot.h"
#include "UI/UIManager.h"
#include "UI/UIMouseEventArgs.h"
#include "UI/UIMouseWheelEventArgs.h"

namespace zv {

namespace {

int32_t Id(detail::UIEventId id)
{
    return static_cast<int32_t>(id);
}

// The button value is used as an index into mClickTrackers, so values outside 0 to
// MouseButtonCount - 1 are turned away before that.
bool IsTrackedButton(MouseButton button)
{
    const int value = button.GetValue();
    return value >= 0 && value < UILayoutView::MouseButtonCount;
}

}  // namespace

UILayoutView::UILayoutView() : mTickSource([] { return Environment::GetTickCount(); }) {}

UILayoutView::~UILayoutView()
{
    // The tree goes with the view: nothing in it may call back.
    if (!mRoot.IsNull()) {
        // Detaching calls ForgetElement for the elements of the tree, which still uses the owner
        // context, so the context must not be gone before its view.
        mRoot->SetParent(nullptr, nullptr);
    }
    mHoveredElement = nullptr;
    mCapturedElement = nullptr;
    for (MouseClickTracker& tracker : mClickTrackers) {
        tracker.element = nullptr;
    }
}

void UILayoutView::Initialize(UIContext* context, PlatformWindow* platformWindow)
{
    if (context == nullptr) {
        ZV_THROW(ArgumentException("A layout view needs its UI context."));
    }
    mOwnerContext = context;
    mPlatformWindow = platformWindow;
    RefPtr<UILayoutRoot> root(new UILayoutRoot(), false);
    root->Initialize(context->GetManager());
    mRoot = root;
    // The root has no parent, so bubbling events end there, but it needs the view to reach the
    // context and its style table.
    mRoot->SetParent(nullptr, this);
}

void UILayoutView::UpdateLayout(const SizeF& viewSize)
{
    // Stored before the layout runs, because UIElement::UpdateLayout asks the view for its size.
    mViewSize = viewSize;
    if (!mRoot.IsNull()) {
        mRoot->SetWidth(viewSize.width);
        mRoot->SetHeight(viewSize.height);
        mRoot->UpdateLayout();
        // Has to follow the layout, since it builds the view positions used for drawing and hit
        // testing from the rectangles just arranged.
        mRoot->UpdateTransformHierarchy();
    }
}

void UILayoutView::Render(GraphicsContext* g)
{
    if (!mRoot.IsNull()) {
        mRoot->Render(g);
    }
}

// One element can be hovered, captured, clicked and focused at once, so each place is checked on
// its own.
void UILayoutView::ForgetElement(UIElement* element)
{
    if (mHoveredElement == element) {
        mHoveredElement = nullptr;
    }
    if (mCapturedElement == element) {
        mCapturedElement = nullptr;
    }
    for (MouseClickTracker& tracker : mClickTrackers) {
        if (tracker.element == element) {
            // Left in place, the old address could match a new element created there, and its
            // first press would count as a repeated click.
            tracker.element = nullptr;
        }
    }
    if (mOwnerContext != nullptr && mOwnerContext->GetFocusElement() == element) {
        mOwnerContext->SetFocusElement(nullptr);
    }
}

UIElement* UILayoutView::MouseTarget() const
{
    return mCapturedElement != nullptr ? mCapturedElement : mHoveredElement;
}

UIElement* UILayoutView::FocusElement() const
{
    return mOwnerContext != nullptr ? mOwnerContext->GetFocusElement() : nullptr;
}

bool UILayoutView::UpdateMouseHover(const PointF& point)
{
    // mHoveredElement is replaced before the leave event is sent, so handlers already find the new
    // element, and ForgetElement can clear it if they remove it.
    UIElement* old = mHoveredElement;
    mHoveredElement = mRoot.IsNull() ? nullptr : mRoot->CheckMouseHoverElement(point);
    if (mHoveredElement == old) {
        return false;
    }
    detail::EventArgsPool& pool = mOwnerContext->GetManager()->GetEventArgsPool();
    RefPtr<UIMouseEventArgs> args = pool.Create<UIMouseEventArgs>(MouseButton::None, point.x, point.y, 0);
    if (old != nullptr) {
        old->OnEvent(Id(detail::UIEventId::MouseLeave), args.Get());
    }
    // The same arguments serve both events. A leave marked handled would otherwise keep the enter
    // event from being raised.
    args->SetHandled(false);
    // A leave handler may have taken the new element out of the tree.
    if (mHoveredElement != nullptr) {
        return mHoveredElement->OnEvent(Id(detail::UIEventId::MouseEnter), args.Get());
    }
    return false;
}

bool UILayoutView::InjectMouseMove(float x, float y)
{
    mMousePosition = PointF(x, y);
    detail::EventArgsPool& pool = mOwnerContext->GetManager()->GetEventArgsPool();
    // While an element has the capture it receives the moves wherever the mouse is, and the
    // hovered element is not updated.
    if (mCapturedElement != nullptr) {
        RefPtr<UIMouseEventArgs> args = pool.Create<UIMouseEventArgs>(MouseButton::None, x, y, 0);
        return mCapturedElement->OnEvent(Id(detail::UIEventId::MouseMove), args.Get());
    }
    UpdateMouseHover(mMousePosition);
    // Checked after the update, because besides a miss an enter or leave handler may have removed
    // the element.
    if (mHoveredElement == nullptr) {
        return false;
    }
    // Fresh arguments are used, so a handled enter event does not suppress the move.
    RefPtr<UIMouseEventArgs> args = pool.Create<UIMouseEventArgs>(MouseButton::None, x, y, 0);
    return mHoveredElement->OnEvent(Id(detail::UIEventId::MouseMove), args.Get());
}

bool UILayoutView::InjectMouseButtonDown(MouseButton button, float x, float y)
{
    if (!IsTrackedButton(button)) {
        return false;
    }
    mMousePosition = PointF(x, y);
    MouseClickTracker& tracker = mClickTrackers[button.GetValue()];
    tracker.clickCount += 1;
    // The tick value is scaled by 0.001 to seconds, so 2500 becomes 2.5.
    const double now = static_cast<double>(mTickSource()) * 0.001;
    // The press continues a series only if it comes soon enough after the last one, on the same
    // hovered element, and the count is at most 3. Four quick presses on one element therefore
    // report 1, 2, 3 and 1.
    if (static_cast<float>(now - tracker.lastTime) > MultiClickSeconds || mHoveredElement != tracker.element ||
        tracker.clickCount > 3) {
        tracker.clickCount = 1;
        tracker.element = mHoveredElement;
    }
    tracker.lastTime = now;
    // The press goes to the target known from earlier moves; x and y are passed on but not
    // hit-tested here.
    UIElement* target = MouseTarget();
    if (target == nullptr) {
        return false;
    }
    RefPtr<UIMouseEventArgs> args =
        mOwnerContext->GetManager()->GetEventArgsPool().Create<UIMouseEventArgs>(button, x, y, tracker.clickCount);
    return target->OnEvent(Id(detail::UIEventId::MouseDown), args.Get());
}

bool UILayoutView::InjectMouseButtonUp(MouseButton button, float x, float y)
{
    if (!IsTrackedButton(button)) {
        return false;
    }
    mMousePosition = PointF(x, y);
    UIElement* target = MouseTarget();
    if (target == nullptr) {
        return false;
    }
    // The click count is 0 for a release; only presses carry one.
    RefPtr<UIMouseEventArgs> args =
        mOwnerContext->GetManager()->GetEventArgsPool().Create<UIMouseEventArgs>(button, x, y, 0);
    return target->OnEvent(Id(detail::UIEventId::MouseUp), args.Get());
}

bool UILayoutView::InjectMouseWheel(int delta)
{
    UIElement* target = MouseTarget();
    if (target == nullptr) {
        return false;
    }
    RefPtr<UIMouseWheelEventArgs> args =
        mOwnerContext->GetManager()->GetEventArgsPool().Create<UIMouseWheelEventArgs>(delta);
    return target->OnEvent(Id(detail::UIEventId::MouseWheel), args.Get());
}

bool UILayoutView::InjectKeyDown(Keys keyCode, ModifierKeys modifierKeys)
{
    // Without a focused element the key is dropped and reported as not handled.
    UIElement* focus = FocusElement();
    if (focus == nullptr) {
        return false;
    }
    RefPtr<UIKeyEventArgs> args =
        mOwnerContext->GetManager()->GetEventArgsPool().Create<UIKeyEventArgs>(keyCode, modifierKeys);
    return focus->OnEvent(Id(detail::UIEventId::KeyDown), args.Get());
}

bool UILayoutView::InjectKeyUp(Keys keyCode, ModifierKeys modifierKeys)
{
    UIElement* focus = FocusElement();
    if (focus == nullptr) {
        return false;
    }
    RefPtr<UIKeyEventArgs> args =
        mOwnerContext->GetManager()->GetEventArgsPool().Create<UIKeyEventArgs>(keyCode, modifierKeys);
    return focus->OnEvent(Id(detail::UIEventId::KeyUp), args.Get());
}

bool UILayoutView::InjectTextInput(char ch)
{
    UIElement* focus = FocusElement();
    if (focus == nullptr) {
        return false;
    }
    // Text shares the key argument type: the key is Unknown without modifiers, and the character
    // travels in the char code.
    RefPtr<UIKeyEventArgs> args =
        mOwnerContext->GetManager()->GetEventArgsPool().Create<UIKeyEventArgs>(Keys::Unknown, ModifierKeys());
    args->SetCharCode(ch);
    return focus->OnEvent(Id(detail::UIEventId::TextInput), args.Get());
}

}  // namespace zv
