/*
 * Turns platform events into short lines of text and provides a listener that collects them. A
 * test attaches a RecordingListener, sends events and compares its list with the expected strings
 * in order.
 */
#pragma once

#include "Platform/IEventListener.h"
#include "Platform/PlatformEventArgs.h"

#include <cstdio>
#include <string>
#include <vector>

// One line per event with the fields its kind carries, so that a table of
// expected events reads like the events themselves.
inline std::string EventText(const zv::PlatformEventArgs& e)
{
    using T = zv::PlatformEventType;
    // Zero-filled, so a type without a case below gives an empty string. snprintf cuts longer text
    // to fit.
    char text[96] = {};
    switch (e.type) {
    case T::MouseDown:
    case T::MouseUp:
    case T::MouseMove:
        // A move reads like "MouseMove b=0 (5,7) move 1,-2 in"; button events have no in or out at
        // the end.
        std::snprintf(text, sizeof(text), "%s b=%d (%d,%d) move %d,%d%s",
                      e.type == T::MouseDown ? "MouseDown" : e.type == T::MouseUp ? "MouseUp" : "MouseMove",
                      e.mouse.button, e.mouse.x, e.mouse.y, e.mouse.moveX, e.mouse.moveY,
                      e.type == T::MouseMove ? (e.mouse.inClientArea ? " in" : " out") : "");
        break;
    case T::MouseWheel:
        std::snprintf(text, sizeof(text), "Wheel %d", e.wheel.delta);
        break;
    case T::KeyDown:
    case T::KeyUp:
        std::snprintf(text, sizeof(text), "%s key=%d mod=%d char=%d", e.type == T::KeyDown ? "KeyDown" : "KeyUp",
                      e.key.keyCode, e.key.modifierKeys, e.key.keyChar);
        break;
    case T::KeyChar:
        // Printed as a character here, while key down and up print it as a number.
        std::snprintf(text, sizeof(text), "KeyChar key=%d mod=%d char=%c", e.key.keyCode, e.key.modifierKeys,
                      e.key.keyChar);
        break;
    case T::WindowSizeChanged:
        std::snprintf(text, sizeof(text), "Size %dx%d", e.size.width, e.size.height);
        break;
    case T::WindowActivate:
        return "Activate";
    case T::WindowDeactivate:
        return "Deactivate";
    case T::Close:
        return "Close";
    }
    return text;
}

// Writes down every event it is offered and answers with `result`.
class RecordingListener : public zv::IEventListener
{
public:
    explicit RecordingListener(bool result = false) : result(result) {}
    bool OnEvent(const zv::PlatformEventArgs& e) override
    {
        // Converted at once, so nothing of the event is kept after the call.
        events.push_back(EventText(e));
        return result;
    }

    bool result;
    std::vector<std::string> events;
};
