#pragma once

#include "Reflection/ReflectionObjectList.h"
#include "UI/UIElement.h"

namespace zv {

class UIPanel;

// The children of a panel: every insertion, removal, replacement and
// clearing goes through the panel, which keeps each child's parent link.
class UIElementCollection : public tr::ReflectionObjectList<UIElement*>
{
public:
    explicit UIElementCollection(UIPanel* owner) : mOwner(owner) {}

    UIPanel* GetOwner() const { return mOwner; }
    // Called by a panel that goes away before its collection.
    void DetachOwner() { mOwner = nullptr; }

protected:
    void InsertItem(int index, UIElement* const& item) override;
    void ClearItems() override;
    void RemoveItem(int index) override;
    void SetItem(int index, UIElement* const& item) override;

private:
    UIPanel* mOwner;  // not counted: the panel owns the collection
};

}  // namespace zv
