#include "Platform/PlatformSupport.h"

#include "Win32/Win32PlatformWindow.h"

#include <windows.h>

namespace zv {

void PlatformSupport::ShowSystemAlertBox(void* owner, const char* message)
{
    // No caption: the system's default one is used.
    MessageBoxA(static_cast<HWND>(owner), message, nullptr, MB_ICONERROR);
}

void* PlatformSupport::GetNativeHandle(PlatformWindow* window)
{
    auto* win32Window = dynamic_cast<Win32PlatformWindow*>(window);
    return win32Window != nullptr ? win32Window->GetWindowHandle() : nullptr;
}

}  // namespace zv
