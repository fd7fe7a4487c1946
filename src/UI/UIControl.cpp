/*
 * Gives an element one visual child, the visual tree root, and a look that follows the mouse.
 * Enter and leave events switch the visual state, which the next style pass turns into a style.
 * Measuring takes the larger of the control's own size and the root's, and arranging then gives
 * the root its place. Two content alignments are kept as reflection properties for derived
 * controls to read.
 */
#include "UI/UIControl.h"

#include "Base/Delegate.h"
#include "Base/Exception.h"
#include "Reflection/PropertyMetadata.h"

#include <algorithm>

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(UITypeInfo, UIControl, UIElement);

namespace {

// Indexes into mContentValueSources, where the accessors below find the value source of each
// alignment.
enum ContentSourceSlot
{
    VerticalContentSlot = 0,
    HorizontalContentSlot = 1,
};

tr::PropertyMetadata sHorizontalContentMetadata{tr::Variant()};
tr::PropertyMetadata sVerticalContentMetadata{tr::Variant()};

}  // namespace

const String UIControl::MouseOverStateName("MouseOver");

tr::TypedProperty<HorizontalAlignment> UIControl::HorizontalContentAlignmentProperty(
    UIControl::GetClassTypeInfo(), "HorizontalContentAlignment", &sHorizontalContentMetadata);
tr::TypedProperty<VerticalAlignment> UIControl::VerticalContentAlignmentProperty(
    UIControl::GetClassTypeInfo(), "VerticalContentAlignment", &sVerticalContentMetadata);

// Connects the two static properties to the fields of an object. The casts are unchecked, so the
// properties may only be used on a UIControl.
struct UIControlPropertySetup
{
    UIControlPropertySetup()
    {
        using tr::ReflectionObject;
        UIControl::HorizontalContentAlignmentProperty.SetAccessors(
            [](ReflectionObject* t, const HorizontalAlignment& v) {
                static_cast<UIControl*>(t)->mHorizontalContentAlignment = v;
            },
            [](ReflectionObject* t, HorizontalAlignment* v) {
                *v = static_cast<UIControl*>(t)->mHorizontalContentAlignment;
            },
            [](ReflectionObject* t) { return &static_cast<UIControl*>(t)->mContentValueSources[HorizontalContentSlot]; });
        UIControl::VerticalContentAlignmentProperty.SetAccessors(
            [](ReflectionObject* t, const VerticalAlignment& v) {
                static_cast<UIControl*>(t)->mVerticalContentAlignment = v;
            },
            [](ReflectionObject* t, VerticalAlignment* v) { *v = static_cast<UIControl*>(t)->mVerticalContentAlignment; },
            [](ReflectionObject* t) { return &static_cast<UIControl*>(t)->mContentValueSources[VerticalContentSlot]; });
    }
};

// Has to stay below the two property definitions: statics in one source file are initialised in
// order of definition, and this one calls SetAccessors on both.
static UIControlPropertySetup sControlPropertySetup;

UIControl::UIControl() = default;

UIControl::~UIControl()
{
    // The root may outlive this control if something else holds it, so it must not keep a pointer
    // to a destroyed parent.
    if (!mVisualTreeRoot.IsNull()) {
        mVisualTreeRoot->SetParent(nullptr, nullptr);
    }
}

void UIControl::Initialize(detail::UIManager* manager)
{
    UIElement::Initialize(manager);
    GetMouseEnterEvent().AddHandler(Delegate<void(UIMouseEventArgs*)>(this, &UIControl::OnMouseEnterState));
    GetMouseLeaveEvent().AddHandler(Delegate<void(UIMouseEventArgs*)>(this, &UIControl::OnMouseLeaveState));
}

void UIControl::OnMouseEnterState(UIMouseEventArgs*)
{
    // Only the state name changes here; the matching style is looked up in the next
    // ApplyTemplateHierarchy.
    GoToVisualState(MouseOverStateName);
}

void UIControl::OnMouseLeaveState(UIMouseEventArgs*)
{
    GoToVisualState(String());
}

void UIControl::SetVisualTreeRoot(UIElement* element)
{
    // The old root is detached before its reference is dropped, so that the view forgets its
    // elements while they still exist.
    if (!mVisualTreeRoot.IsNull()) {
        mVisualTreeRoot->SetParent(nullptr, nullptr);
    }
    mVisualTreeRoot = element;
    if (element != nullptr) {
        element->SetParent(this, GetOwnerLayoutView());
    }
}

int UIControl::GetVisualChildrenCount() const
{
    return mVisualTreeRoot.IsNull() ? 0 : 1;
}

UIElement* UIControl::GetVisualChild(int index) const
{
    // With a root the only valid index is 0; without one every index throws.
    if (index < 0 || index >= GetVisualChildrenCount()) {
        ZV_THROW(OutOfRangeException("Visual child %d of %d.", index, GetVisualChildrenCount()));
    }
    return mVisualTreeRoot.Get();
}

void UIControl::SetHorizontalContentAlignment(HorizontalAlignment value)
{
    HorizontalContentAlignmentProperty.SetValueDirect(this, value, SourceLocal);
}

void UIControl::SetVerticalContentAlignment(VerticalAlignment value)
{
    VerticalContentAlignmentProperty.SetValueDirect(this, value, SourceLocal);
}

HorizontalAlignment UIControl::GetHorizontalContentAlignment() const
{
    return HorizontalContentAlignmentProperty.GetValueDirect(const_cast<UIControl*>(this));
}

VerticalAlignment UIControl::GetVerticalContentAlignment() const
{
    return VerticalContentAlignmentProperty.GetValueDirect(const_cast<UIControl*>(this));
}

SizeF UIControl::MeasureOverride(const SizeF& constraint)
{
    SizeF desired = UIElement::MeasureOverride(constraint);
    if (!mVisualTreeRoot.IsNull()) {
        mVisualTreeRoot->MeasureLayout(constraint);
        const SizeF& root = mVisualTreeRoot->GetDesiredSize();
        // The larger value wins on each axis: an explicit size of 100 x 20 with a root that wants
        // 80 x 30 gives 100 x 30.
        desired.width = std::max(desired.width, root.width);
        desired.height = std::max(desired.height, root.height);
    }
    return desired;
}

SizeF UIControl::ArrangeOverride(const SizeF& finalSize)
{
    if (!mVisualTreeRoot.IsNull()) {
        const SizeF& root = mVisualTreeRoot->GetDesiredSize();
        // The root never gets less than it asked for. With a final size of 50 x 20 and a root that
        // wants 80 x 10 it is given 80 x 20, and so reaches past the control, whose own size stays
        // 50 x 20.
        mVisualTreeRoot->ArrangeLayout(
            RectF(0.0f, 0.0f, std::max(finalSize.width, root.width), std::max(finalSize.height, root.height)));
    }
    return finalSize;
}

}  // namespace zv
