#pragma once

#include "UI/UIContentControl.h"

namespace zv {

// The root of a layout view's tree; its host panel covers the whole view.
class UILayoutRoot : public UIContentControl
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    UILayoutRoot() = default;
    ~UILayoutRoot() override;

    void Initialize(detail::UIManager* manager);
};

}  // namespace zv
