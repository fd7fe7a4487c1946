/*
 * Starts an SDL input driver on the given window and hands it back initialised.
 */
#include "PlatformInputDriver.h"

#include "SDL/SDLInputDriver.h"

namespace zv::detail {

RefPtr<InputDriver> CreatePlatformInputDriver(void* windowHandle)
{
    RefPtr<SDLInputDriver> driver = NewObject<SDLInputDriver>();
    driver->Initialize(windowHandle);
    return driver;
}

}  // namespace zv::detail
