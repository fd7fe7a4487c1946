/*
 * Decides whether the mouse cursor shows, from the requested visibility, the last mouse move and
 * whether the window is active.
 */
#include "Platform/MouseCursorVisibility.h"

namespace zv::detail {

void MouseCursorVisibility::SetVisible(bool visible, uint64_t now)
{
    mVisible = visible;
    mHideDelay = 0;
    mLastMoveTime = now;
    mOutside = false;
}

bool MouseCursorVisibility::Update(const PlatformEventArgs& e, bool windowActive, uint64_t now)
{
    if (!windowActive) {
        // An inactive window counts as outside until a move in the client area or SetVisible
        // clears the mark.
        mOutside = true;
    } else if (e.type == PlatformEventType::MouseMove) {
        if (e.mouse.inClientArea) {
            mLastMoveTime = now;
            mOutside = false;
        } else {
            mOutside = true;
        }
    }
    // With a delay of 500 and a last move at 1000, a hidden cursor still shows at 1499 and goes at
    // 1500.
    return mOutside || mVisible || (mHideDelay > 0 && now - mLastMoveTime < mHideDelay);
}

}  // namespace zv::detail
