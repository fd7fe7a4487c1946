#pragma once

#include "Base/RefPtr.h"
#include "UI/UIElement.h"
#include "UI/UIElementCollection.h"

namespace zv {

// An element that holds any number of children, all laid out on top of one
// another at its own origin.
class UIPanel : public UIElement
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    UIPanel() = default;
    ~UIPanel() override;

    void Initialize(detail::UIManager* manager);

    // zv::InvalidOperationException before Initialize.
    void AddChild(UIElement* element);
    bool RemoveChild(UIElement* element);
    UIElementCollection* GetChildren() const;

    int GetVisualChildrenCount() const override;
    UIElement* GetVisualChild(int index) const override;

    // Called by the collection before a child joins or leaves. Adding one
    // that already has a parent, is null, or is this panel or one of its
    // ancestors throws before anything changes.
    void CheckChildAdding(UIElement* element) const;
    void OnChildAdding(UIElement* element);
    void OnChildRemoving(UIElement* element);

protected:
    SizeF MeasureOverride(const SizeF& constraint) override;
    SizeF ArrangeOverride(const SizeF& finalSize) override;

private:
    RefPtr<UIElementCollection> mChildren;
};

}  // namespace zv
