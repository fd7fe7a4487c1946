/*
 * Starts a DirectInput-based driver on the given window handle and returns it initialised.
 */
#include "PlatformInputDriver.h"

#include "Win32/Win32InputDriver.h"

namespace zv::detail {

RefPtr<InputDriver> CreatePlatformInputDriver(void* windowHandle)
{
    RefPtr<Win32InputDriver> driver = NewObject<Win32InputDriver>();
    driver->Initialize(static_cast<HWND>(windowHandle));
    return driver;
}

}  // namespace zv::detail
