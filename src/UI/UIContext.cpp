/*
 * Joins the manager's style table to a layout view made for the main window. Initialize sets up
 * both and has to run before the view can be used. GetMainContext reaches the main window's
 * context through the manager and throws when either the manager or the window is absent.
 */
#include "UI/UIContext.h"

#include "Base/Exception.h"
#include "UI/UILayoutView.h"
#include "UI/UIMainWindow.h"
#include "UI/UIManager.h"
#include "UI/UIStyleTable.h"

namespace zv {

UIContext::UIContext() : mManager(nullptr), mFocusElement(nullptr) {}

UIContext::~UIContext()
{
    // The view (and its tree) first: elements may still read the table.
    mMainWindowView = nullptr;
    mStyleTable = nullptr;
}

void UIContext::Initialize(detail::UIManager* manager)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("A UI context needs its UI manager."));
    }
    // Set before the view is initialised, because UILayoutView::Initialize asks this context for
    // the manager.
    mManager = manager;
    mStyleTable = manager->GetStyleTable();
    RefPtr<UILayoutView> view(new UILayoutView(), false);
    UIMainWindow* mainWindow = manager->GetMainWindow();
    // Without a main window the view is still made, with a null platform window.
    view->Initialize(this, mainWindow != nullptr ? mainWindow->GetPlatformWindow() : nullptr);
    mMainWindowView = view;
}

void UIContext::InjectElapsedTime(float)
{
}

UIContext* UIContext::GetMainContext()
{
    detail::UIManager* manager = detail::UIManager::GetInstance(nullptr);
    if (manager == nullptr || manager->GetMainWindow() == nullptr) {
        ZV_THROW(InvalidOperationException("No UI manager is initialised."));
    }
    return manager->GetMainWindow()->GetMainUIContext();
}

}  // namespace zv
