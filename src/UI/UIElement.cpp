/*
 * Implements the base of the UI tree: styling, layout, event routing, drawing and hit testing. A
 * layout pass resolves styles from parent to child, lets templates create their elements, measures
 * the wanted sizes and then arranges rectangles relative to the parent. UpdateTransformHierarchy
 * turns those into view positions, which Render and CheckMouseHoverElement read, so it has to
 * follow each layout. Input arrives through OnEvent, is raised on the element and bubbles up the
 * parents until a handler marks it handled. Initialize has to come before all of this, since it
 * creates the local style that the style pass needs.
 */
#include "UI/UIElement.h"

#include "Base/Exception.h"
#include "Graphics/BlendMode.h"
#include "Graphics/Color.h"
#include "Graphics/GraphicsContext.h"
#include "Math/Matrix.h"
#include "Reflection/PropertyMetadata.h"
#include "UI/UIContext.h"
#include "UI/UIEventId.h"
#include "UI/UIKeyEventArgs.h"
#include "UI/UILayoutView.h"
#include "UI/UIMouseEventArgs.h"
#include "UI/UIStyleTable.h"

#include <algorithm>
#include <cmath>

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(UITypeInfo, UIElement, tr::ReflectionObject);

namespace {

tr::PropertyMetadata sBackgroundMetadata;
tr::PropertyMetadata sForegroundMetadata;
tr::PropertyMetadata sHorizontalAlignmentMetadata{tr::Variant()};
tr::PropertyMetadata sVerticalAlignmentMetadata{tr::Variant()};

// NaN and infinity both mean that no explicit size is set. Zero does not: it is an explicit size
// of 0.
bool IsAutomatic(float value)
{
    return std::isnan(value) || std::isinf(value);
}

// Offset and extent on one axis for the alignment values 0 to 3 (start,
// centre, end, stretch); any other value leaves both at 0.
void Align(int32_t alignment, float area, float desired, float* offset, float* extent)
{
    switch (alignment) {
    case 0:
        *offset = 0.0f;
        *extent = desired;
        break;
    case 1:
        *offset = (area - desired) / 2.0f;
        *extent = desired;
        break;
    case 2:
        *offset = area - desired;
        *extent = desired;
        break;
    case 3:
        *offset = 0.0f;
        *extent = area;
        break;
    default:
        break;
    }
}

}  // namespace

// Registered in this order, so that each property's index in the record
// is its position here.
tr::TypedProperty<RefPtr<Brush>> UIElement::BackgroundProperty(UIElement::GetClassTypeInfo(), "Background",
                                                               &sBackgroundMetadata);
tr::TypedProperty<RefPtr<Brush>> UIElement::ForegroundProperty(UIElement::GetClassTypeInfo(), "Foreground",
                                                               &sForegroundMetadata);
tr::TypedProperty<HorizontalAlignment> UIElement::HorizontalAlignmentProperty(UIElement::GetClassTypeInfo(),
                                                                              "HorizontalAlignment",
                                                                              &sHorizontalAlignmentMetadata);
tr::TypedProperty<VerticalAlignment> UIElement::VerticalAlignmentProperty(UIElement::GetClassTypeInfo(),
                                                                          "VerticalAlignment",
                                                                          &sVerticalAlignmentMetadata);

// Registered in this order with the UIElement record; lookups go by
// identity, so the order has no effect on raising.
tr::ReflectionEventInfo UIElement::KeyDownEvent(UIElement::GetClassTypeInfo(), "KeyDown",
    [](tr::ReflectionObject* t, tr::ReflectionEventArgs* e) { static_cast<UIElement*>(t)->mKeyDown.Raise(e); });
// The function raises the member event of whichever object it is given, so one static record
// serves all elements.
tr::ReflectionEventInfo UIElement::KeyUpEvent(UIElement::GetClassTypeInfo(), "KeyUp",
    [](tr::ReflectionObject* t, tr::ReflectionEventArgs* e) { static_cast<UIElement*>(t)->mKeyUp.Raise(e); });
tr::ReflectionEventInfo UIElement::MouseDownEvent(UIElement::GetClassTypeInfo(), "MouseDown",
    [](tr::ReflectionObject* t, tr::ReflectionEventArgs* e) { static_cast<UIElement*>(t)->mMouseDown.Raise(e); });
tr::ReflectionEventInfo UIElement::MouseEnterEvent(UIElement::GetClassTypeInfo(), "MouseEnter",
    [](tr::ReflectionObject* t, tr::ReflectionEventArgs* e) { static_cast<UIElement*>(t)->mMouseEnter.Raise(e); });
tr::ReflectionEventInfo UIElement::MouseLeaveEvent(UIElement::GetClassTypeInfo(), "MouseLeave",
    [](tr::ReflectionObject* t, tr::ReflectionEventArgs* e) { static_cast<UIElement*>(t)->mMouseLeave.Raise(e); });
tr::ReflectionEventInfo UIElement::MouseMoveEvent(UIElement::GetClassTypeInfo(), "MouseMove",
    [](tr::ReflectionObject* t, tr::ReflectionEventArgs* e) { static_cast<UIElement*>(t)->mMouseMove.Raise(e); });
tr::ReflectionEventInfo UIElement::MouseUpEvent(UIElement::GetClassTypeInfo(), "MouseUp",
    [](tr::ReflectionObject* t, tr::ReflectionEventArgs* e) { static_cast<UIElement*>(t)->mMouseUp.Raise(e); });
tr::ReflectionEventInfo UIElement::TextInputEvent(UIElement::GetClassTypeInfo(), "TextInput",
    [](tr::ReflectionObject* t, tr::ReflectionEventArgs* e) { static_cast<UIElement*>(t)->mTextInput.Raise(e); });

// Connects the static properties to the fields of an object: one function writes the value, one
// reads it, and one returns the slot that records where the value came from. The casts are
// unchecked, so the properties may only be used on a UIElement.
struct UIElementPropertySetup
{
    UIElementPropertySetup()
    {
        using tr::ReflectionObject;
        UIElement::BackgroundProperty.SetAccessors(
            [](ReflectionObject* t, const RefPtr<Brush>& v) { static_cast<UIElement*>(t)->mBackground = v; },
            [](ReflectionObject* t, RefPtr<Brush>* v) { *v = static_cast<UIElement*>(t)->mBackground; },
            [](ReflectionObject* t) { return &static_cast<UIElement*>(t)->mValueSources[UIElement::BackgroundSlot]; });
        UIElement::ForegroundProperty.SetAccessors(
            [](ReflectionObject* t, const RefPtr<Brush>& v) { static_cast<UIElement*>(t)->mForeground = v; },
            [](ReflectionObject* t, RefPtr<Brush>* v) { *v = static_cast<UIElement*>(t)->mForeground; },
            [](ReflectionObject* t) { return &static_cast<UIElement*>(t)->mValueSources[UIElement::ForegroundSlot]; });
        UIElement::HorizontalAlignmentProperty.SetAccessors(
            [](ReflectionObject* t, const HorizontalAlignment& v) {
                static_cast<UIElement*>(t)->mHorizontalAlignment = v;
            },
            [](ReflectionObject* t, HorizontalAlignment* v) { *v = static_cast<UIElement*>(t)->mHorizontalAlignment; },
            [](ReflectionObject* t) {
                return &static_cast<UIElement*>(t)->mValueSources[UIElement::HorizontalAlignmentSlot];
            });
        UIElement::VerticalAlignmentProperty.SetAccessors(
            [](ReflectionObject* t, const VerticalAlignment& v) { static_cast<UIElement*>(t)->mVerticalAlignment = v; },
            [](ReflectionObject* t, VerticalAlignment* v) { *v = static_cast<UIElement*>(t)->mVerticalAlignment; },
            [](ReflectionObject* t) {
                return &static_cast<UIElement*>(t)->mValueSources[UIElement::VerticalAlignmentSlot];
            });
    }
};

// Has to stay below the property definitions: statics in one source file are initialised in order
// of definition, and this constructor calls SetAccessors on them.
static UIElementPropertySetup sPropertySetup;

UIElement::UIElement() = default;

UIElement::~UIElement() = default;

void UIElement::Initialize(detail::UIManager* manager)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("The UI manager is null."));
    }
    mManager = manager;
    // The name of the object's own type is the key for style lookup, so a derived class with its
    // own type record is looked up under its own name.
    mKeyName = GetThisTypeInfo()->GetName();
    // UpdateLocalStyleAndApplyProperties throws while this is null, which is how use before
    // Initialize is noticed.
    mLocalStyle = UIStyle::Create();
    GoToVisualState(String());
}

void UIElement::SetParent(UIElement* parent, UILayoutView* view)
{
    mParent = parent;
    // The view is passed on to the whole subtree, so attaching or detaching one element does the
    // same for everything below it.
    SetOwnerViewHierarchy(view);
}

void UIElement::SetOwnerViewHierarchy(UILayoutView* view)
{
    // A view keeps borrowed pointers to hovered and clicked elements: one
    // that leaves its tree must be forgotten there before it can be freed.
    if (mOwnerLayoutView != nullptr && mOwnerLayoutView != view) {
        mOwnerLayoutView->ForgetElement(this);
    }
    mOwnerLayoutView = view;
    ForEachVisualChildren([view](UIElement* child) { child->SetOwnerViewHierarchy(view); });
}

void UIElement::GoToVisualState(const String& name)
{
    mVisualState = name;
    // Makes the next ApplyTemplateHierarchy look the style up again; without the flag it would go
    // on using the style of the former state.
    mInvalidateFlags = detail::InvalidateFlags::Style;
}

void UIElement::Focus()
{
    // The focus belongs to the context, so an element outside a view, or in a view without a
    // context, cannot take it and the call does nothing.
    if (IsFocusable() && mOwnerLayoutView != nullptr && mOwnerLayoutView->GetContext() != nullptr) {
        mOwnerLayoutView->GetContext()->SetFocusElement(this);
    }
}

// A class that reports children through GetVisualChildrenCount has to override this as well, since
// ForEachVisualChildren calls it for each index.
UIElement* UIElement::GetVisualChild(int) const
{
    ZV_THROW(InvalidOperationException("This element has no visual children."));
}

void UIElement::ForEachVisualChildren(const std::function<void(UIElement*)>& function) const
{
    // The count is read once, so the function must not add or remove children of this element:
    // after a removal a later index could be past the end, which UIControl::GetVisualChild answers
    // with an exception.
    int count = GetVisualChildrenCount();
    for (int i = 0; i < count; ++i) {
        function(GetVisualChild(i));
    }
}

void UIElement::UpdateLayout()
{
    UIStyleTable* styleTable = nullptr;
    SizeF viewSize;
    if (mOwnerLayoutView != nullptr) {
        viewSize = mOwnerLayoutView->GetViewSize();
        if (UIContext* context = mOwnerLayoutView->GetContext()) {
            styleTable = context->GetStyleTable();
        }
    }
    // The pass starts here, so there is no parent style to inherit from, even if this element has
    // a parent.
    ApplyTemplateHierarchy(styleTable, nullptr);
    // Each axis is decided separately: an explicit width of 200 with an automatic height in a view
    // of 800 x 600 gives 200 x 600.
    const SizeF size(IsAutomatic(mSize.width) ? viewSize.width : mSize.width,
                     IsAutomatic(mSize.height) ? viewSize.height : mSize.height);
    // Templates may create elements, so they are applied before measuring; otherwise the new
    // elements would have no desired size when they are arranged.
    ApplyTemplate();
    MeasureLayout(size);
    ArrangeLayout(RectF(0.0f, 0.0f, size.width, size.height));
}

void UIElement::MeasureLayout(const SizeF& availableSize)
{
    float marginWidth = mMargin.left + mMargin.right;
    float marginHeight = mMargin.top + mMargin.bottom;
    // The margins are taken off before the content is measured and added back afterwards. With 100
    // available and margins of 10 on both sides the content may use 80, and if it uses all of it
    // the desired width is 100. Margins wider than the space leave a constraint of 0, not a
    // negative one, yet still count in full in the desired size.
    SizeF constraint(std::max(availableSize.width - marginWidth, 0.0f),
                     std::max(availableSize.height - marginHeight, 0.0f));
    SizeF measured = MeasureOverride(constraint);
    mDesiredSize = SizeF(measured.width + marginWidth, measured.height + marginHeight);
    mInvalidateFlags &= ~detail::InvalidateFlags::Layout;
}

SizeF UIElement::MeasureOverride(const SizeF& constraint)
{
    // An automatic axis wants nothing by itself, so a plain element without an explicit size asks
    // only for its margins. An explicit size is capped by the constraint: 300 in a space of 200
    // gives 200.
    float w = IsAutomatic(mSize.width) ? 0.0f : mSize.width;
    float h = IsAutomatic(mSize.height) ? 0.0f : mSize.height;
    return SizeF(std::min(w, constraint.width), std::min(h, constraint.height));
}

// Relies on mDesiredSize, so MeasureLayout has to run first. The result, mLocalRect, is relative
// to the parent and excludes the margins.
void UIElement::ArrangeLayout(const RectF& finalRect)
{
    // The area is the element's own explicit size whenever one is set.
    SizeF area(IsAutomatic(mSize.width) ? finalRect.width : mSize.width,
               IsAutomatic(mSize.height) ? finalRect.height : mSize.height);
    RectF r;
    Align(mHorizontalAlignment.GetValue(), area.width, mDesiredSize.width, &r.x, &r.width);
    Align(mVerticalAlignment.GetValue(), area.height, mDesiredSize.height, &r.y, &r.height);
    float marginWidth = mMargin.left + mMargin.right;
    float marginHeight = mMargin.top + mMargin.bottom;
    // The desired size includes the margins, so they come off the extent after alignment. With an
    // automatic width, an area of 200, margins of 10 and a desired width of 60, centring gives
    // offset 70 and extent 60. The element is then 40 wide and starts at 10 + 70 = 80, which
    // leaves 80 free on either side.
    r.width = std::max(r.width - marginWidth, 0.0f);
    r.height = std::max(r.height - marginHeight, 0.0f);
    SizeF finalSize = ArrangeOverride(SizeF(r.width, r.height));
    // The size comes from ArrangeOverride, so an override can settle on another size than the one
    // offered.
    mLocalRect = RectF(finalRect.x + mMargin.left + r.x, finalRect.y + mMargin.top + r.y, finalSize.width,
                       finalSize.height);
    OnLayoutUpdated();
}

void UIElement::UpdateTransformHierarchy()
{
    // The parent's values have to be current, which is why the walk goes from parent to child. A
    // parent at (100, 50) and a local position of (10, 5) give (110, 55), and two opacities of 0.5
    // combine to 0.25.
    if (mParent != nullptr) {
        mGlobalRect.x = mParent->mGlobalRect.x + mLocalRect.x;
        mGlobalRect.y = mParent->mGlobalRect.y + mLocalRect.y;
        mCombinedOpacity = mParent->mCombinedOpacity * mOpacity;
    } else {
        mGlobalRect.x = mLocalRect.x;
        mGlobalRect.y = mLocalRect.y;
        mCombinedOpacity = mOpacity;
    }
    mGlobalRect.width = mLocalRect.width;
    mGlobalRect.height = mLocalRect.height;
    ForEachVisualChildren([](UIElement* child) { child->UpdateTransformHierarchy(); });
}

void UIElement::ApplyTemplateHierarchy(UIStyleTable* styleTable, UIStyle* parentStyle)
{
    // The lookup is done only after a state change; other passes reuse mCurrentStyle. The local
    // style is still rebuilt each time, because the parent's style may have changed in between.
    if (mInvalidateFlags.TestFlag(detail::InvalidateFlags::Style)) {
        mCurrentStyle = styleTable != nullptr ? styleTable->FindStyle(mKeyName, mVisualState) : nullptr;
        mInvalidateFlags &= ~detail::InvalidateFlags::Style;
    }
    UpdateLocalStyleAndApplyProperties(parentStyle, mCurrentStyle);
    // Children receive the local style just rebuilt, not the looked-up one, so values can pass
    // down through several levels. This element therefore has to be finished before its children.
    UIStyle* localStyle = mLocalStyle.Get();
    ForEachVisualChildren([styleTable, localStyle](UIElement* child) {
        child->ApplyTemplateHierarchy(styleTable, localStyle);
    });
}

void UIElement::UpdateLocalStyleAndApplyProperties(UIStyle* parentStyle, UIStyle* currentStyle)
{
    if (mLocalStyle.IsNull()) {
        ZV_THROW(InvalidOperationException("The element is used before Initialize."));
    }
    // Rebuilt from the styles that apply now, so that a value no style
    // gives any more does not stay behind.
    detail::InvalidateFlags flags = mLocalStyle->Rebuild(parentStyle, currentStyle);
    // When Rebuild returns no flag, the properties keep what an earlier pass gave them.
    if (flags.GetValue() != 0) {
        OnUpdateStyle(mLocalStyle.Get(), flags);
    }
}

// Takes only the two brushes from the style. The alignments have source slots too, but are not
// touched here.
void UIElement::OnUpdateStyle(UIStyle* localStyle, detail::InvalidateFlags)
{
    // A value the element set itself is never overwritten by a style.
    if (mValueSources[BackgroundSlot] != SourceLocal) {
        BackgroundProperty.SetValueDirect(this, localStyle->background.value, SourceStyle);
    }
    if (mValueSources[ForegroundSlot] != SourceLocal) {
        ForegroundProperty.SetValueDirect(this, localStyle->foreground.value, SourceStyle);
    }
}

void UIElement::ApplyTemplate()
{
    // A plain element has nothing to create and only passes the call down. UIContentControl
    // overrides this to build its host panel.
    ForEachVisualChildren([](UIElement* child) { child->ApplyTemplate(); });
}

// Turns an event id into a call of the matching handler and returns whether the arguments are
// marked handled. The casts are unchecked, so the caller has to pass the argument type that
// belongs to the id, such as UIKeyEventArgs for KeyDown.
bool UIElement::OnEvent(int32_t id, UIEventArgs* args)
{
    // A disabled element raises nothing, and since bubbling starts with that raise, its parents do
    // not see the event either.
    if (!mEnabled) {
        return args->IsHandled();
    }
    using detail::UIEventId;
    switch (static_cast<UIEventId>(id)) {
    case UIEventId::MouseMove:
        OnMouseMove(static_cast<UIMouseEventArgs*>(args));
        break;
    case UIEventId::MouseDown:
        OnMouseDown(static_cast<UIMouseEventArgs*>(args));
        break;
    case UIEventId::MouseUp:
        OnMouseUp(static_cast<UIMouseEventArgs*>(args));
        break;
    case UIEventId::KeyDown:
        OnKeyDown(static_cast<UIKeyEventArgs*>(args));
        break;
    case UIEventId::KeyUp:
        OnKeyUp(static_cast<UIKeyEventArgs*>(args));
        break;
    case UIEventId::TextInput:
        OnTextInput(static_cast<UIKeyEventArgs*>(args));
        break;
    case UIEventId::MouseEnter:
        OnMouseEnter(static_cast<UIMouseEventArgs*>(args));
        break;
    case UIEventId::MouseLeave:
        OnMouseLeave(static_cast<UIMouseEventArgs*>(args));
        break;
    // An id without a case, such as MouseWheel, raises nothing here and leaves the handled flag as
    // it was.
    default:
        break;
    }
    return args->IsHandled();
}

void UIElement::OnMouseMove(UIMouseEventArgs* e)
{
    // Arguments that arrive already handled are not raised at all, so neither this element's
    // handlers nor its parents' run. The five handlers that follow keep the same rule.
    if (!e->IsHandled()) {
        RaiseEvent(&MouseMoveEvent, this, e);
    }
}

void UIElement::OnMouseDown(UIMouseEventArgs* e)
{
    if (!e->IsHandled()) {
        RaiseEvent(&MouseDownEvent, this, e);
    }
}

void UIElement::OnMouseUp(UIMouseEventArgs* e)
{
    if (!e->IsHandled()) {
        RaiseEvent(&MouseUpEvent, this, e);
    }
}

void UIElement::OnKeyDown(UIKeyEventArgs* e)
{
    if (!e->IsHandled()) {
        RaiseEvent(&KeyDownEvent, this, e);
    }
}

void UIElement::OnKeyUp(UIKeyEventArgs* e)
{
    if (!e->IsHandled()) {
        RaiseEvent(&KeyUpEvent, this, e);
    }
}

void UIElement::OnTextInput(UIKeyEventArgs* e)
{
    if (!e->IsHandled()) {
        RaiseEvent(&TextInputEvent, this, e);
    }
}

void UIElement::OnMouseEnter(UIMouseEventArgs* e)
{
    // Ancestors the mouse was not yet over are entered first, so the outermost one comes before
    // its children. The climb stops at the first ancestor that already has mMouseOver set.
    if (mParent != nullptr && !mParent->mMouseOver) {
        mParent->OnMouseEnter(e);
    }
    // Set before the event is raised, so this element's handlers already see the new state. It is
    // set even when a parent has marked the arguments handled and the event is skipped.
    mMouseOver = true;
    if (!e->IsHandled()) {
        RaiseEvent(&MouseEnterEvent, this, e);
    }
}

void UIElement::OnMouseLeave(UIMouseEventArgs* e)
{
    // Moving off a child does not always leave its parent. If the mouse goes from a button to an
    // empty part of the panel around it, the point is still inside the panel's rectangle and only
    // the button is left.
    if (mParent != nullptr && mParent->mMouseOver && !mParent->mGlobalRect.Contains(PointF(e->GetX(), e->GetY()))) {
        mParent->OnMouseLeave(e);
    }
    mMouseOver = false;
    if (!e->IsHandled()) {
        RaiseEvent(&MouseLeaveEvent, this, e);
    }
}

void UIElement::RaiseEvent(const tr::ReflectionEventInfo* ev, UIElement* sender, UIEventArgs* args)
{
    // The sender is set here and not in RaiseEventInternal, so while the event bubbles the
    // parents' handlers still see the element that raised it.
    args->SetSender(sender);
    RaiseEventInternal(ev, args);
}

void UIElement::RaiseEventInternal(const tr::ReflectionEventInfo* ev, UIEventArgs* args)
{
    if (ev == nullptr || args == nullptr) {
        ZV_THROW(ArgumentException("An event is raised without its record or arguments."));
    }
    // Every handler of this element runs; only then does a handled flag
    // stop the bubbling.
    GetThisTypeInfo()->InvokeReflectionEvent(this, ev, args);
    // The parent is read after the handlers have run, so a handler that detaches this element also
    // ends the bubbling.
    if (!args->IsHandled() && mParent != nullptr) {
        mParent->RaiseEventInternal(ev, args);
    }
}

void UIElement::Render(GraphicsContext* g)
{
    if (g == nullptr) {
        ZV_THROW(ArgumentException("An element renders into no graphics context."));
    }
    // Each element draws in its own coordinates; the translation puts them
    // at its place in the view.
    g->SetTransform(Matrix::Translation(mGlobalRect.x, mGlobalRect.y, 0.0f));
    g->SetBlendMode(BlendMode::Alpha);
    OnRender(g);
    // Children are drawn after their parent and so appear on top of it. Each sets its own
    // transform, and the parent's is not restored, so nothing may be drawn for this element after
    // this loop.
    ForEachVisualChildren([g](UIElement* child) { child->Render(g); });
}

void UIElement::OnRender(GraphicsContext* g)
{
    // An element without a background brush draws nothing itself, but its children are still drawn
    // by Render.
    if (!mBackground.IsNull()) {
        g->SetBrush(mBackground.Get());
        // Starts at the origin, since Render has already moved the drawing to the element's place;
        // using mLocalRect's position would shift it twice.
        g->DrawRectangle(RectF(0.0f, 0.0f, mLocalRect.width, mLocalRect.height), Color::White);
    }
}

UIElement* UIElement::CheckMouseHoverElement(const PointF& point)
{
    // Goes through the children in the reverse of the drawing order, so of two that overlap the
    // one drawn last is hit. They are asked even when the point is outside this element, because a
    // child may reach past its parent.
    for (int i = GetVisualChildrenCount() - 1; i >= 0; --i) {
        UIElement* hit = GetVisualChild(i)->CheckMouseHoverElement(point);
        if (hit != nullptr) {
            return hit;
        }
    }
    return mGlobalRect.Contains(point) ? this : nullptr;
}

}  // namespace zv
