#pragma once

#include "Platform/Keys.h"
#include "Platform/ModifierKeys.h"
#include "Platform/MouseButton.h"

namespace zv {

// Platform input handed to the UI, in view pixels from the top-left corner
// of the client area. Each answers true when the UI handled the event, and
// then no other consumer sees it.
class IUIInjectedInputReceiver
{
public:
    virtual bool InjectMouseMove(float x, float y) = 0;
    virtual bool InjectMouseButtonDown(MouseButton button, float x, float y) = 0;
    virtual bool InjectMouseButtonUp(MouseButton button, float x, float y) = 0;
    virtual bool InjectMouseWheel(int delta) = 0;
    virtual bool InjectKeyDown(Keys keyCode, ModifierKeys modifierKeys) = 0;
    virtual bool InjectKeyUp(Keys keyCode, ModifierKeys modifierKeys) = 0;
    virtual bool InjectTextInput(char ch) = 0;
    virtual ~IUIInjectedInputReceiver() = default;
};

}  // namespace zv
