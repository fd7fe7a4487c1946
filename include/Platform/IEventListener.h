#pragma once

#include "Platform/PlatformEventArgs.h"

namespace zv {

// A listener of a window's events. Windows do not own their listeners and
// do not count references to them.
class IEventListener
{
public:
    // True when the listener handled the event, which then goes no further.
    virtual bool OnEvent(const PlatformEventArgs& e) = 0;
    virtual ~IEventListener() = default;
};

}  // namespace zv
