#include "EngineWindowInput.h"

#include "Platform/PlatformSupport.h"

#include <windows.h>

namespace enginetest {

namespace {

HWND WindowOf(zv::PlatformWindow* window)
{
    return static_cast<HWND>(zv::PlatformSupport::GetWindowHandle(window));
}

}  // namespace

std::string GetWindowCaption(zv::PlatformWindow* window)
{
    char text[512] = {};
    GetWindowTextA(WindowOf(window), text, static_cast<int>(sizeof(text)));
    return text;
}

// The window reads the modifiers from the thread's key state, which a
// posted message does not change: the state is set here instead.
void PostKeyDownF3(zv::PlatformWindow* window, bool withShift)
{
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = withShift ? 0x80 : 0;
    keys[VK_LSHIFT] = withShift ? 0x80 : 0;
    SetKeyboardState(keys);
    const LPARAM lParam = 1 | (static_cast<LPARAM>(MapVirtualKeyA(VK_F3, MAPVK_VK_TO_VSC)) << 16);
    PostMessageA(WindowOf(window), WM_KEYDOWN, VK_F3, lParam);
}

}  // namespace enginetest
