#pragma once

#include "Base/RefPtr.h"
#include "Base/SizeF.h"
#include "UI/UIFrameWindow.h"

namespace zv {

class GraphicsContext;
class UIContext;

// The UI of the engine's main window: the engine passes it the elapsed
// time, lays it out for the back buffer's size and renders it each frame.
class UIMainWindow : public UIFrameWindow
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    UIMainWindow();
    ~UIMainWindow() override;

    void Initialize(detail::UIManager* manager, PlatformWindow* platformWindow);

    void InjectElapsedTime(float elapsedTime);
    void UpdateLayout(const SizeF& viewSize);
    void Render(GraphicsContext* g);

    UIContext* GetMainUIContext() const { return mMainUIContext.Get(); }

private:
    RefPtr<UIContext> mMainUIContext;
};

}  // namespace zv
