#include "NativeKeyEvents.h"

#include "Platform/PlatformSupport.h"

#include <windows.h>

namespace inputtest {

void PostKeyDownZ(zv::PlatformWindow* window)
{
    // Repeat count 1 and the key's scan code, as a keyboard sends it.
    const LPARAM lParam = 1 | (static_cast<LPARAM>(MapVirtualKeyA('Z', MAPVK_VK_TO_VSC)) << 16);
    PostMessageA(static_cast<HWND>(zv::PlatformSupport::GetWindowHandle(window)), WM_KEYDOWN, 'Z', lParam);
}

}  // namespace inputtest
