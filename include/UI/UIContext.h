#pragma once

#include "Base/RefObject.h"
#include "Base/RefPtr.h"

namespace zv {

class UIElement;
class UILayoutView;
class UIStyleTable;
namespace detail {
class UIManager;
}

// The UI state of one window: its style table, its layout view and the
// element with the keyboard focus.
class UIContext : public RefObject
{
public:
    UIContext();
    ~UIContext() override;

    // Takes the manager's style table and makes the main window view on the
    // manager's main window.
    void Initialize(detail::UIManager* manager);
    void InjectElapsedTime(float elapsedTime);

    detail::UIManager* GetManager() const { return mManager; }
    UIStyleTable* GetStyleTable() const { return mStyleTable.Get(); }
    UILayoutView* GetMainWindowView() const { return mMainWindowView.Get(); }
    UIElement* GetFocusElement() const { return mFocusElement; }
    void SetFocusElement(UIElement* element) { mFocusElement = element; }

    // The context of the global UI manager's main window;
    // zv::InvalidOperationException when there is none.
    static UIContext* GetMainContext();

private:
    detail::UIManager* mManager;  // borrowed
    RefPtr<UIStyleTable> mStyleTable;
    RefPtr<UILayoutView> mMainWindowView;
    UIElement* mFocusElement;  // borrowed; cleared when it leaves the view's tree
};

}  // namespace zv
