#pragma once

#include "Text/StringRef.h"

namespace zv {

class InputController;

// Short access to virtual pad 0 of the engine's input manager. Before an
// input manager has finished Initialize: zv::InvalidOperationException.
class Input
{
public:
    Input() = delete;

    static bool IsPressed(const StringRef& name);
    static bool IsTriggered(const StringRef& name);
    static bool IsOffTriggered(const StringRef& name);
    static bool IsRepeated(const StringRef& name);
    static float GetAxisValue(const StringRef& name);
    // Only pad 0 exists: another index gives zv::OutOfRangeException.
    static InputController* GetController(int index);
};

}  // namespace zv
