#pragma once

#include "Reflection/ReflectionEventArgs.h"
#include "Reflection/TypeInfo.h"

namespace zv {

class UIElement;

// Arguments of a routed UI event; `sender` is the element that raised it
// first and stays so while the event bubbles.
class UIEventArgs : public tr::ReflectionEventArgs
{
    ZV_REFLECTION_TYPE_INFO_DECLARE();

public:
    UIEventArgs() = default;

    UIElement* GetSender() const { return mSender; }
    void SetSender(UIElement* sender) { mSender = sender; }

private:
    UIElement* mSender = nullptr;  // borrowed
};

}  // namespace zv
