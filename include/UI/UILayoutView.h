#pragma once

#include "Base/PointF.h"
#include "Base/RefObject.h"
#include "Base/RefPtr.h"
#include "Base/SizeF.h"
#include "UI/IUIInjectedInputReceiver.h"

#include <cstdint>
#include <functional>

namespace zv {

class GraphicsContext;
class PlatformWindow;
class UIContext;
class UIElement;
class UILayoutRoot;

// Binds one element tree to one platform window: lays it out for the view
// size each frame, renders it, and is the one way platform input enters
// the tree. It tracks the element under the mouse (sending enter and leave)
// and counts multiple clicks per button. Main thread only.
class UILayoutView : public RefObject, public IUIInjectedInputReceiver
{
public:
    static constexpr int MouseButtonCount = 6;
    // Presses further apart than this start counting again.
    static constexpr float MultiClickSeconds = 0.3f;

    struct MouseClickTracker
    {
        double lastTime = 0.0;
        int32_t clickCount = 0;
        UIElement* element = nullptr;  // borrowed; forgotten when it leaves the tree
    };

    // Milliseconds from an arbitrary origin; the system tick count unless a
    // test sets another.
    using TickSource = std::function<uint64_t()>;

    UILayoutView();
    ~UILayoutView() override;

    // Makes the layout root, attached to this view.
    void Initialize(UIContext* context, PlatformWindow* platformWindow);

    void UpdateLayout(const SizeF& viewSize);
    void Render(GraphicsContext* g);

    bool InjectMouseMove(float x, float y) override;
    // Buttons outside None .. X2 are ignored (false).
    bool InjectMouseButtonDown(MouseButton button, float x, float y) override;
    bool InjectMouseButtonUp(MouseButton button, float x, float y) override;
    bool InjectMouseWheel(int delta) override;
    bool InjectKeyDown(Keys keyCode, ModifierKeys modifierKeys) override;
    bool InjectKeyUp(Keys keyCode, ModifierKeys modifierKeys) override;
    bool InjectTextInput(char ch) override;

    // Called by an element leaving this view's tree: nothing is sent to it
    // from then on.
    void ForgetElement(UIElement* element);

    void SetTickSource(TickSource tickSource) { mTickSource = std::move(tickSource); }

    const SizeF& GetViewSize() const { return mViewSize; }
    UIContext* GetContext() const { return mOwnerContext; }
    PlatformWindow* GetPlatformWindow() const { return mPlatformWindow; }
    UILayoutRoot* GetLayoutRoot() const { return mRoot.Get(); }
    UIElement* GetHoveredElement() const { return mHoveredElement; }
    UIElement* GetCapturedElement() const { return mCapturedElement; }
    const PointF& GetMousePosition() const { return mMousePosition; }
    const MouseClickTracker& GetClickTracker(int button) const { return mClickTrackers[button]; }

private:
    bool UpdateMouseHover(const PointF& point);
    // The captured element, else the hovered one; may be null.
    UIElement* MouseTarget() const;
    UIElement* FocusElement() const;

    PlatformWindow* mPlatformWindow = nullptr;  // borrowed
    UIContext* mOwnerContext = nullptr;         // borrowed
    RefPtr<UILayoutRoot> mRoot;
    UIElement* mHoveredElement = nullptr;   // borrowed
    UIElement* mCapturedElement = nullptr;  // borrowed; nothing sets it yet
    PointF mMousePosition;
    MouseClickTracker mClickTrackers[MouseButtonCount];
    SizeF mViewSize;
    TickSource mTickSource;
};

}  // namespace zv
