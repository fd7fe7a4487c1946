#pragma once

#include "Platform/Keys.h"
#include "Platform/ModifierKeys.h"
#include "Platform/MouseButton.h"
#include "Platform/PlatformWindow.h"

#include <SDL.h>

#include <cstdint>

namespace zv {

class SDLWindowManager;

// A window of the SDL layer: turns the SDL events of its window into the
// same platform events as the Win32 layer and shows or hides the cursor.
class SDLPlatformWindow : public PlatformWindow
{
public:
    // The window data key that leads from an SDL window to its object.
    static constexpr const char* WindowPropertyName = "_ZVWinProp_";

    explicit SDLPlatformWindow(SDLWindowManager* windowManager);

    virtual SDL_Window* GetSDLWindow() const = 0;

    // Translates one event of this window; others are ignored.
    void HandleEvent(const SDL_Event& e);

    // By the scancode's physical key: its Windows virtual-key code (the
    // Japanese layout's for the punctuation keys), then the one key table.
    static Keys ConvertScancode(SDL_Scancode scancode);
    static uint32_t ToVirtualKeyCode(SDL_Scancode scancode);
    // Exactly one flag, by precedence Alt, Shift, Control.
    static ModifierKeys ConvertModifiers(uint16_t modifierState);

protected:
    void OnPlatformEvent(const PlatformEventArgs& e) override;

private:
    struct EventEntry;
    struct WindowEventEntry;
    void OnMouseButton(const SDL_Event& e, const EventEntry& entry);
    void OnMouseMotion(const SDL_Event& e, const EventEntry& entry);
    void OnMouseWheel(const SDL_Event& e, const EventEntry& entry);
    void OnKey(const SDL_Event& e, const EventEntry& entry);
    void OnTextInput(const SDL_Event& e, const EventEntry& entry);
    void OnWindowEvent(const SDL_Event& e, const EventEntry& entry);
    void OnWindowClose(const SDL_WindowEvent& e);
    void OnFocusGained(const SDL_WindowEvent& e);
    void OnFocusLost(const SDL_WindowEvent& e);
    void OnWindowSizeChanged(const SDL_WindowEvent& e);
    void OnMinimized(const SDL_WindowEvent& e);
    void OnRestored(const SDL_WindowEvent& e);
    void OnMouseLeave(const SDL_WindowEvent& e);
    void SendMouseEvent(PlatformEventType type, MouseButton button, int x, int y, bool inClientArea);

    int32_t mLastMouseX = -1;
    int32_t mLastMouseY = -1;
    bool mCursorShown = true;  // the state last given to SDL_ShowCursor
};

}  // namespace zv
