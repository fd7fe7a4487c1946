/*
 * Hands mouse handlers a button, a position and a click count, all passed at construction because
 * none has a setter.
 */
#pragma once

#include "Platform/MouseButton.h"
#include "UI/UIEventArgs.h"

#include <cstdint>

namespace zv {

// A mouse event at a point of the view.
class UIMouseEventArgs : public UIEventArgs
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    // Leaves button None, point (0, 0) and click count 0, which also reads as a buttonless event
    // at the origin.
    UIMouseEventArgs() = default;
    UIMouseEventArgs(MouseButton button, float x, float y, int32_t clickCount)
        : mButton(button), mX(x), mY(y), mClickCount(clickCount)
    {
    }

    MouseButton GetButton() const { return mButton; }
    float GetX() const { return mX; }
    float GetY() const { return mY; }
    int32_t GetClickCount() const { return mClickCount; }

private:
    MouseButton mButton{MouseButton::None};
    float mX = 0.0f;
    float mY = 0.0f;
    int32_t mClickCount = 0;
};

}  // namespace zv
