#pragma once

#include "Base/PointF.h"
#include "Base/RectF.h"
#include "Base/RefPtr.h"
#include "Base/SizeF.h"
#include "Base/ThicknessF.h"
#include "Graphics/Brush/Brush.h"
#include "Reflection/ReflectionEventInfo.h"
#include "Reflection/ReflectionObject.h"
#include "Reflection/TypeInfo.h"
#include "Reflection/TypedProperty.h"
#include "Text/GenericString.h"
#include "UI/HorizontalAlignment.h"
#include "UI/UIEvent.h"
#include "UI/UIEventArgs.h"
#include "UI/UIKeyEventArgs.h"
#include "UI/UIMouseEventArgs.h"
#include "UI/InvalidateFlags.h"
#include "UI/UIStyle.h"
#include "UI/VerticalAlignment.h"

#include <cstdint>
#include <functional>

namespace zv {

class GraphicsContext;
class UILayoutView;
class UIStyleTable;
namespace detail {
class UIManager;
}

// A node of the retained UI tree. Children are reached only through the
// two visual-child operations, so that each subclass decides what it
// exposes. Layout runs in view pixels: measure gives the desired size
// (margin included), arrange the rectangle relative to the parent, the
// transform pass the rectangle in view coordinates.
class UIElement : public tr::ReflectionObject
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    // Who set a property's current value.
    enum ValueSource : int32_t
    {
        SourceNone = 0,
        SourceStyle = 1,
        SourceLocal = 2,
    };

    static tr::TypedProperty<RefPtr<Brush>> BackgroundProperty;
    static tr::TypedProperty<RefPtr<Brush>> ForegroundProperty;
    static tr::TypedProperty<HorizontalAlignment> HorizontalAlignmentProperty;
    static tr::TypedProperty<VerticalAlignment> VerticalAlignmentProperty;

    // The routed events, registered with the UIElement record; each raises
    // the element's own holder of that event.
    static tr::ReflectionEventInfo KeyDownEvent;
    static tr::ReflectionEventInfo KeyUpEvent;
    static tr::ReflectionEventInfo MouseDownEvent;
    static tr::ReflectionEventInfo MouseEnterEvent;
    static tr::ReflectionEventInfo MouseLeaveEvent;
    static tr::ReflectionEventInfo MouseMoveEvent;
    static tr::ReflectionEventInfo MouseUpEvent;
    static tr::ReflectionEventInfo TextInputEvent;

    UIElement();
    ~UIElement() override;

    // zv::ArgumentException for a null manager.
    void Initialize(detail::UIManager* manager);
    // Stores the parent and gives `view` to the element and its whole
    // subtree; either may be null.
    void SetParent(UIElement* parent, UILayoutView* view);
    void GoToVisualState(const String& name);
    void Focus();
    virtual bool IsFocusable() const { return false; }

    virtual int GetVisualChildrenCount() const { return 0; }
    // zv::InvalidOperationException on a class without children.
    virtual UIElement* GetVisualChild(int index) const;
    void ForEachVisualChildren(const std::function<void(UIElement*)>& function) const;

    // The whole layout of a view's root: style pass, templates, measure and
    // arrange in the element's size, automatic components taking the view's.
    void UpdateLayout();
    virtual void MeasureLayout(const SizeF& availableSize);
    virtual void ArrangeLayout(const RectF& finalRect);
    void UpdateTransformHierarchy();

    // zv::InvalidOperationException before Initialize.
    void ApplyTemplateHierarchy(UIStyleTable* styleTable, UIStyle* parentStyle);
    void UpdateLocalStyleAndApplyProperties(UIStyle* parentStyle, UIStyle* currentStyle);
    virtual void ApplyTemplate();

    // Dispatches an event of a detail::UIEventId to its handler; a disabled
    // element runs none. Answers the arguments' handled flag.
    virtual bool OnEvent(int32_t id, UIEventArgs* args);
    // Makes `sender` the arguments' sender, then raises the event here and
    // bubbles it up the parents until a handler marks it handled.
    void RaiseEvent(const tr::ReflectionEventInfo* ev, UIElement* sender, UIEventArgs* args);

    void Render(GraphicsContext* g);
    // The element under `point`, the last child asked first; or null.
    UIElement* CheckMouseHoverElement(const PointF& point);

    void SetBackground(const RefPtr<Brush>& brush) { BackgroundProperty.SetValueDirect(this, brush, SourceLocal); }
    void SetForeground(const RefPtr<Brush>& brush) { ForegroundProperty.SetValueDirect(this, brush, SourceLocal); }
    void SetHorizontalAlignment(HorizontalAlignment value)
    {
        HorizontalAlignmentProperty.SetValueDirect(this, value, SourceLocal);
    }
    void SetVerticalAlignment(VerticalAlignment value)
    {
        VerticalAlignmentProperty.SetValueDirect(this, value, SourceLocal);
    }
    void SetWidth(float width) { mSize.width = width; }
    void SetHeight(float height) { mSize.height = height; }
    void SetSize(const SizeF& size) { mSize = size; }
    void SetMargin(const ThicknessF& margin) { mMargin = margin; }
    void SetPadding(const ThicknessF& padding) { mPadding = padding; }
    void SetOpacity(float opacity) { mOpacity = opacity; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }

    const RefPtr<Brush>& GetBackground() const { return mBackground; }
    const RefPtr<Brush>& GetForeground() const { return mForeground; }
    HorizontalAlignment GetHorizontalAlignment() const { return mHorizontalAlignment; }
    VerticalAlignment GetVerticalAlignment() const { return mVerticalAlignment; }
    const SizeF& GetSize() const { return mSize; }
    const ThicknessF& GetMargin() const { return mMargin; }
    const ThicknessF& GetPadding() const { return mPadding; }
    const SizeF& GetDesiredSize() const { return mDesiredSize; }
    const RectF& GetLocalRect() const { return mLocalRect; }
    const RectF& GetGlobalRect() const { return mGlobalRect; }
    float GetOpacity() const { return mOpacity; }
    float GetCombinedOpacity() const { return mCombinedOpacity; }
    bool IsEnabled() const { return mEnabled; }
    bool IsMouseOver() const { return mMouseOver; }
    UIElement* GetParent() const { return mParent; }
    UILayoutView* GetOwnerLayoutView() const { return mOwnerLayoutView; }
    detail::UIManager* GetManager() const { return mManager; }
    UIStyle* GetLocalStyle() const { return mLocalStyle.Get(); }
    UIStyle* GetCurrentStyle() const { return mCurrentStyle; }
    const String& GetKeyName() const { return mKeyName; }
    const String& GetVisualState() const { return mVisualState; }
    detail::InvalidateFlags GetInvalidateFlags() const { return mInvalidateFlags; }
    // The routed events' holders; routing raises them.
    UIEvent<UIMouseEventArgs>& GetMouseEnterEvent() { return mMouseEnter; }
    UIEvent<UIMouseEventArgs>& GetMouseLeaveEvent() { return mMouseLeave; }
    UIEvent<UIMouseEventArgs>& GetMouseMoveEvent() { return mMouseMove; }
    UIEvent<UIMouseEventArgs>& GetMouseDownEvent() { return mMouseDown; }
    UIEvent<UIMouseEventArgs>& GetMouseUpEvent() { return mMouseUp; }
    UIEvent<UIKeyEventArgs>& GetKeyDownEvent() { return mKeyDown; }
    UIEvent<UIKeyEventArgs>& GetKeyUpEvent() { return mKeyUp; }
    UIEvent<UIKeyEventArgs>& GetTextInputEvent() { return mTextInput; }

    // The value source of a property, in the order VerticalAlignment,
    // HorizontalAlignment, Background, Foreground.
    int32_t GetValueSource(int slot) const { return mValueSources[slot]; }

protected:
    // Each raises its routed event with this element as sender unless the
    // arguments are handled already.
    virtual void OnMouseMove(UIMouseEventArgs* e);
    virtual void OnMouseDown(UIMouseEventArgs* e);
    virtual void OnMouseUp(UIMouseEventArgs* e);
    // Entering enters the ancestors not yet under the mouse first; leaving
    // leaves the parent first when the point is outside it too.
    virtual void OnMouseEnter(UIMouseEventArgs* e);
    virtual void OnMouseLeave(UIMouseEventArgs* e);
    virtual void OnKeyDown(UIKeyEventArgs* e);
    virtual void OnKeyUp(UIKeyEventArgs* e);
    virtual void OnTextInput(UIKeyEventArgs* e);
    void RaiseEventInternal(const tr::ReflectionEventInfo* ev, UIEventArgs* args);

    virtual SizeF MeasureOverride(const SizeF& constraint);
    virtual SizeF ArrangeOverride(const SizeF& finalSize) { return finalSize; }
    virtual void OnLayoutUpdated() {}
    virtual void OnRender(GraphicsContext* g);
    virtual void OnUpdateStyle(UIStyle* localStyle, detail::InvalidateFlags flags);

private:
    enum ValueSourceSlot
    {
        VerticalAlignmentSlot = 0,
        HorizontalAlignmentSlot = 1,
        BackgroundSlot = 2,
        ForegroundSlot = 3,
    };

    friend struct UIElementPropertySetup;

    void SetOwnerViewHierarchy(UILayoutView* view);

    int32_t mValueSources[4] = {};
    UIEvent<UIMouseEventArgs> mMouseEnter;
    UIEvent<UIMouseEventArgs> mMouseLeave;
    UIEvent<UIMouseEventArgs> mMouseMove;
    UIEvent<UIMouseEventArgs> mMouseDown;
    UIEvent<UIMouseEventArgs> mMouseUp;
    UIEvent<UIKeyEventArgs> mKeyDown;
    UIEvent<UIKeyEventArgs> mKeyUp;
    UIEvent<UIKeyEventArgs> mTextInput;
    detail::UIManager* mManager = nullptr;
    UILayoutView* mOwnerLayoutView = nullptr;
    UIElement* mParent = nullptr;
    RefPtr<UIStyle> mLocalStyle;
    SizeF mDesiredSize;
    RectF mLocalRect;
    RectF mGlobalRect;
    String mKeyName;
    String mVisualState;
    UIStyle* mCurrentStyle = nullptr;
    SizeF mSize = SizeF::Auto;
    ThicknessF mMargin;
    ThicknessF mPadding;
    HorizontalAlignment mHorizontalAlignment{HorizontalAlignment::Center};
    VerticalAlignment mVerticalAlignment{VerticalAlignment::Center};
    RefPtr<Brush> mBackground;
    RefPtr<Brush> mForeground;
    float mOpacity = 1.0f;
    float mCombinedOpacity = 0.0f;
    detail::InvalidateFlags mInvalidateFlags;
    bool mEnabled = true;
    bool mMouseOver = false;
};

}  // namespace zv
