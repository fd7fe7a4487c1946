/*
 * Provides the content control that UILayoutView creates as the top of its tree.
 */
#include "UI/UILayoutRoot.h"

namespace zv {

ZV_REFLECTION_TYPE_INFO_IMPLEMENT(UITypeInfo, UILayoutRoot, UIContentControl);

UILayoutRoot::~UILayoutRoot() = default;

void UILayoutRoot::Initialize(detail::UIManager* manager)
{
    UIContentControl::Initialize(manager);
}

}  // namespace zv
