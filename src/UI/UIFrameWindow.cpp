/*
 * Stores the manager and platform window that a frame window is given, and throws on a null
 * manager, while the platform window may be null.
 */
#include "UI/UIFrameWindow.h"

#include "Base/Exception.h"

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(UITypeInfo, UIFrameWindow, tr::ReflectionObject);

UIFrameWindow::~UIFrameWindow() = default;

void UIFrameWindow::Initialize(detail::UIManager* manager, PlatformWindow* platformWindow)
{
    if (manager == nullptr) {
        ZV_THROW(ArgumentException("A UI window needs its UI manager."));
    }
    mManager = manager;
    mPlatformWindow = platformWindow;
}

}  // namespace zv
