#include "UI/UIElementCollection.h"

#include "Base/Exception.h"
#include "UI/UIPanel.h"

namespace zv {

using Base = tr::ReflectionObjectList<UIElement*>;

void UIElementCollection::InsertItem(int index, UIElement* const& item)
{
    // Checked first, so that a refused insertion leaves the parent link
    // as it was.
    if (index < 0 || index > GetCount()) {
        ZV_THROW(OutOfRangeException("Index %d is outside 0 to %d.", index, GetCount()));
    }
    if (mOwner != nullptr) {
        mOwner->CheckChildAdding(item);
        mOwner->OnChildAdding(item);
    }
    Base::InsertItem(index, item);
}

void UIElementCollection::ClearItems()
{
    if (mOwner != nullptr) {
        for (UIElement* item : GetItems().GetVector()) {
            mOwner->OnChildRemoving(item);
        }
    }
    Base::ClearItems();
}

void UIElementCollection::RemoveItem(int index)
{
    UIElement* item = GetAt(index);
    if (mOwner != nullptr) {
        mOwner->OnChildRemoving(item);
    }
    Base::RemoveItem(index);
}

void UIElementCollection::SetItem(int index, UIElement* const& item)
{
    UIElement* old = GetAt(index);
    if (mOwner != nullptr) {
        // The new child is checked before the old one leaves; putting a
        // child over itself keeps it.
        if (item != old) {
            mOwner->CheckChildAdding(item);
        }
        mOwner->OnChildRemoving(old);
        mOwner->OnChildAdding(item);
    }
    Base::SetItem(index, item);
}

}  // namespace zv
