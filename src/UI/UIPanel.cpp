/*
 * Implements an element that holds child elements and lays them all out over the same area, from
 * the origin. The children live in a collection made by Initialize; adding, removing and indexing
 * go through GetChildren, which throws before that. A child's parent link is set when it is added
 * and cleared when it is removed or the panel dies, so the link never outlives the panel.
 */
#include "UI/UIPanel.h"

#include "Base/Exception.h"

#include <algorithm>

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(UITypeInfo, UIPanel, UIElement);

UIPanel::~UIPanel()
{
    // Children that outlive the panel must not point back at it.
    if (!mChildren.IsNull()) {
        for (UIElement* child : *mChildren) {
            child->SetParent(nullptr, nullptr);
        }
        mChildren->DetachOwner();
    }
}

void UIPanel::Initialize(detail::UIManager* manager)
{
    UIElement::Initialize(manager);
    mChildren = RefPtr<UIElementCollection>(new UIElementCollection(this), false);
}

UIElementCollection* UIPanel::GetChildren() const
{
    if (mChildren.IsNull()) {
        ZV_THROW(InvalidOperationException("The panel is used before Initialize."));
    }
    return mChildren.Get();
}

void UIPanel::AddChild(UIElement* element)
{
    GetChildren()->Add(element);
}

bool UIPanel::RemoveChild(UIElement* element)
{
    return GetChildren()->Remove(element);
}

// Answers 0 before Initialize, where GetVisualChild would throw, so a tree walk bounded by this
// count is harmless on a new panel.
int UIPanel::GetVisualChildrenCount() const
{
    return mChildren.IsNull() ? 0 : mChildren->GetCount();
}

UIElement* UIPanel::GetVisualChild(int index) const
{
    return GetChildren()->GetAt(index);
}

void UIPanel::CheckChildAdding(UIElement* element) const
{
    if (element == nullptr) {
        ZV_THROW(ArgumentException("The child element is null."));
    }
    // This also refuses an element that is already a child of this panel, so no child is listed
    // twice.
    if (element->GetParent() != nullptr) {
        ZV_THROW(InvalidOperationException("the child elements of already other elements."));
    }
    // A panel inside its own subtree would make every tree walk endless.
    for (const UIElement* ancestor = this; ancestor != nullptr; ancestor = ancestor->GetParent()) {
        if (ancestor == element) {
            ZV_THROW(InvalidOperationException("The element is this panel or one of its ancestors."));
        }
    }
}

void UIPanel::OnChildAdding(UIElement* element)
{
    // The check comes first: when it throws, the element's parent is still untouched.
    CheckChildAdding(element);
    element->SetParent(this, GetOwnerLayoutView());
}

void UIPanel::OnChildRemoving(UIElement* element)
{
    element->SetParent(nullptr, nullptr);
}

SizeF UIPanel::MeasureOverride(const SizeF& constraint)
{
    SizeF size = UIElement::MeasureOverride(constraint);
    for (UIElement* child : *GetChildren()) {
        child->MeasureLayout(constraint);
        // Width and height grow independently: children wanting 30x10 and 20x40 give 30x40 if the
        // base size is smaller.
        size.width = std::max(size.width, child->GetDesiredSize().width);
        size.height = std::max(size.height, child->GetDesiredSize().height);
    }
    return size;
}

SizeF UIPanel::ArrangeOverride(const SizeF& finalSize)
{
    for (UIElement* child : *GetChildren()) {
        const SizeF& desired = child->GetDesiredSize();
        // A child gets at least its desired size, even beyond the panel: with a final size of
        // 100x50, a child wanting 120x20 is given 120x50.
        child->ArrangeLayout(RectF(0.0f, 0.0f, std::max(finalSize.width, desired.width),
                                   std::max(finalSize.height, desired.height)));
    }
    return finalSize;
}

}  // namespace zv
