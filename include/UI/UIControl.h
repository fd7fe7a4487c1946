#pragma once

#include "Base/RefPtr.h"
#include "UI/UIElement.h"

namespace zv {

// An element whose look is one visual-tree root element and whose visual
// state is "MouseOver" while the mouse is over it, so that styles keyed by
// that state apply only then.
class UIControl : public UIElement
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    static tr::TypedProperty<HorizontalAlignment> HorizontalContentAlignmentProperty;
    static tr::TypedProperty<VerticalAlignment> VerticalContentAlignmentProperty;
    static const String MouseOverStateName;

    UIControl();
    ~UIControl() override;

    void Initialize(detail::UIManager* manager);

    // The old root is detached and released; null leaves none.
    void SetVisualTreeRoot(UIElement* element);
    UIElement* GetVisualTreeRoot() const { return mVisualTreeRoot.Get(); }

    int GetVisualChildrenCount() const override;
    // zv::OutOfRangeException outside 0 .. count - 1.
    UIElement* GetVisualChild(int index) const override;

    void SetHorizontalContentAlignment(HorizontalAlignment value);
    void SetVerticalContentAlignment(VerticalAlignment value);
    HorizontalAlignment GetHorizontalContentAlignment() const;
    VerticalAlignment GetVerticalContentAlignment() const;

protected:
    // At least what the root asks for.
    SizeF MeasureOverride(const SizeF& constraint) override;
    // The root is never arranged smaller than it asked for.
    SizeF ArrangeOverride(const SizeF& finalSize) override;

private:
    friend struct UIControlPropertySetup;

    void OnMouseEnterState(UIMouseEventArgs* e);
    void OnMouseLeaveState(UIMouseEventArgs* e);

    // Vertical then horizontal content alignment: who set each value.
    int32_t mContentValueSources[2] = {};
    VerticalAlignment mVerticalContentAlignment{VerticalAlignment::Top};
    HorizontalAlignment mHorizontalContentAlignment{HorizontalAlignment::Left};
    RefPtr<UIElement> mVisualTreeRoot;
};

}  // namespace zv
