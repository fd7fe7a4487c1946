/*
 * Owns the UI context that hangs below a frame window and forwards elapsed time, layout and
 * drawing to it, the last two through the context's main window view. Until Initialize has run
 * there is no context, and these three calls do nothing.
 */
#include "UI/UIMainWindow.h"

#include "UI/UIContext.h"
#include "UI/UILayoutView.h"

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(UITypeInfo, UIMainWindow, UIFrameWindow);

UIMainWindow::UIMainWindow() = default;

UIMainWindow::~UIMainWindow() = default;

void UIMainWindow::Initialize(detail::UIManager* manager, PlatformWindow* platformWindow)
{
    UIFrameWindow::Initialize(manager, platformWindow);
    RefPtr<UIContext> context(new UIContext(), false);
    // Set before the context starts up, so that a lookup through this window during that call
    // finds it.
    mMainUIContext = context;
    context->Initialize(manager);
}

void UIMainWindow::InjectElapsedTime(float elapsedTime)
{
    if (!mMainUIContext.IsNull()) {
        mMainUIContext->InjectElapsedTime(elapsedTime);
    }
}

void UIMainWindow::UpdateLayout(const SizeF& viewSize)
{
    if (!mMainUIContext.IsNull()) {
        mMainUIContext->GetMainWindowView()->UpdateLayout(viewSize);
    }
}

void UIMainWindow::Render(GraphicsContext* g)
{
    if (!mMainUIContext.IsNull()) {
        mMainUIContext->GetMainWindowView()->Render(g);
    }
}

}  // namespace zv
