/*
 * Adds a signed wheel delta to the routed arguments; it is no UIMouseEventArgs, so it has no
 * position or button.
 */
#pragma once

#include "UI/UIEventArgs.h"

#include <cstdint>

namespace zv {

class UIMouseWheelEventArgs : public UIEventArgs
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    UIMouseWheelEventArgs() = default;
    explicit UIMouseWheelEventArgs(int32_t delta) : mDelta(delta) {}

    int32_t GetDelta() const { return mDelta; }

private:
    int32_t mDelta = 0;
};

}  // namespace zv
