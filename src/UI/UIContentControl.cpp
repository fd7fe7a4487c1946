/*
 * Lets a control hold one content element by placing it in a panel that serves as its visual tree
 * root. SetContent takes the old element out and records the new one. ApplyTemplate later builds
 * the panel if there is no root yet and adds the recorded content to it.
 */
#include "UI/UIContentControl.h"

#include "UI/UIContext.h"
#include "UI/UILayoutView.h"
#include "UI/UIPanel.h"

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(UITypeInfo, UIContentControl, UIControl);

UIContentControl::UIContentControl() = default;

UIContentControl::~UIContentControl()
{
    mContent = nullptr;
    mContentHost = nullptr;
}

void UIContentControl::Initialize(detail::UIManager* manager)
{
    UIControl::Initialize(manager);
    // ApplyTemplate copies both alignments to the host once, when it creates it, so these defaults
    // have to be in place before the first template pass.
    SetVerticalContentAlignment(VerticalAlignment::Stretch);
    SetHorizontalContentAlignment(HorizontalAlignment::Stretch);
}

void UIContentControl::SetContent(UIElement* element)
{
    // Held first: the element may be the content already.
    const RefPtr<UIElement> next(element, true);
    if (!mContent.IsNull() && !mContentHost.IsNull()) {
        mContentHost->RemoveChild(mContent.Get());
    }
    mContent = next;
    // A content cleared before the next template pass leaves nothing to
    // add there.
    mContentChanged = element != nullptr;
}

void UIContentControl::ApplyTemplate()
{
    if (GetVisualTreeRoot() == nullptr) {
        RefPtr<UIPanel> host(new UIPanel(), false);
        host->Initialize(GetManager());
        host->SetVerticalAlignment(GetVerticalContentAlignment());
        host->SetHorizontalAlignment(GetHorizontalContentAlignment());
        mContentHost = host;
        SetVisualTreeRoot(host.Get());
    }
    if (mContentChanged && !mContent.IsNull()) {
        mContentHost->AddChild(mContent.Get());
        UILayoutView* view = GetOwnerLayoutView();
        UIStyleTable* styleTable =
            view != nullptr && view->GetContext() != nullptr ? view->GetContext()->GetStyleTable() : nullptr;
        // UIElement::UpdateLayout runs its style pass before ApplyTemplate, so content added here
        // has missed it and is styled now, before it is measured.
        mContentHost->ApplyTemplateHierarchy(styleTable, GetLocalStyle());
        mContentChanged = false;
    }
}

}  // namespace zv
