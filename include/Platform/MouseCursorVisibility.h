#pragma once

#include "Platform/PlatformEventArgs.h"

#include <cstdint>

namespace zv::detail {

// Decides, event by event, whether a window shows the mouse cursor: a
// hidden cursor comes back while the mouse is over the frame or outside
// the client area, and while the window is inactive.
class MouseCursorVisibility
{
public:
    // `now` is in milliseconds of the system tick count.
    void SetVisible(bool visible, uint64_t now);
    // Takes the event into account and returns whether the cursor is to be
    // shown after it.
    bool Update(const PlatformEventArgs& e, bool windowActive, uint64_t now);

private:
    bool mVisible = true;
    uint64_t mHideDelay = 0;  // milliseconds; 0 hides at once
    uint64_t mLastMoveTime = 0;
    bool mOutside = false;
};

}  // namespace zv::detail
