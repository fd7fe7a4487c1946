#pragma once

#include <cstdint>

namespace zv {

class PlatformWindow;

// The kind of a platform event. No event uses a value below 2; consumers
// ignore kinds that they do not handle.
enum class PlatformEventType : int32_t
{
    Close = 2,
    WindowActivate = 3,
    WindowDeactivate = 4,
    MouseDown = 5,
    MouseUp = 6,
    MouseMove = 7,
    MouseWheel = 8,
    KeyDown = 9,
    KeyUp = 10,
    KeyChar = 11,
    WindowSizeChanged = 12,
};

// One event of a window. It is built on the producer's stack and valid only
// while it is dispatched; listeners copy what they keep.
struct PlatformEventArgs
{
    struct MouseData
    {
        int32_t button;  // a MouseButton value; None for moves
        int16_t x;       // client-area pixels
        int16_t y;
        int16_t moveX;   // since the previous mouse message of the window
        int16_t moveY;
        bool inClientArea;  // moves only: false over the window frame
    };
    struct WheelData
    {
        int16_t delta;  // notches, positive away from the user
    };
    struct KeyData
    {
        int32_t keyCode;       // a Keys value; Unknown for KeyChar
        int32_t modifierKeys;  // a ModifierKeys value
        char keyChar;          // the typed character of KeyChar, else 0
    };
    struct SizeData
    {
        int16_t width;  // the new client size in pixels
        int16_t height;
    };

    PlatformEventType type;
    PlatformWindow* sender;  // not owned
    union
    {
        MouseData mouse;
        WheelData wheel;
        KeyData key;
        SizeData size;
    };
};

}  // namespace zv
