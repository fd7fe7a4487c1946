#pragma once

#include "Base/RefPtr.h"
#include "UI/UIControl.h"

namespace zv {

class UIPanel;

// A control that shows one content element inside a panel of its own; the
// panel is made, and a new content put into it, by the template pass.
class UIContentControl : public UIControl
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    UIContentControl();
    ~UIContentControl() override;

    // The content alignments start as Stretch, so that the host fills the
    // control.
    void Initialize(detail::UIManager* manager);

    // The old content leaves the host and is released; a new one reaches
    // the host at the next template pass. Null removes the content.
    void SetContent(UIElement* element);
    UIElement* GetContent() const { return mContent.Get(); }
    UIPanel* GetContentHost() const { return mContentHost.Get(); }

    void ApplyTemplate() override;

private:
    RefPtr<UIPanel> mContentHost;
    RefPtr<UIElement> mContent;
    bool mContentChanged = false;
};

}  // namespace zv
