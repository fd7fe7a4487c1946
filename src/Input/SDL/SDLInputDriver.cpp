/*
 * Opens the attached controllers through SDL and hands them to the base driver. Initialize starts
 * SDL's game controller subsystem once, then CreateJoysticks walks the device indices and lets
 * JoystickEnumerator open each as a game controller or a plain joystick.
 */
#include "SDL/SDLInputDriver.h"

#include "Base/Exception.h"
#include "Input/JoystickEnumerator.h"
#include "SDL/SDLJoystickDriver.h"

#include <SDL.h>

namespace zv {

namespace {

int DeviceIndexOf(const void* instance)
{
    return *static_cast<const int*>(instance);
}

}  // namespace

SDLInputDriver::SDLInputDriver() = default;

SDLInputDriver::~SDLInputDriver()
{
    // Drops the devices before SDL's subsystem goes down.
    ReleaseJoysticks();
    if (mSubSystemStarted) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

void SDLInputDriver::Initialize(void* windowHandle)
{
    mWindowHandle = windowHandle;
    if (!mSubSystemStarted) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            ZV_THROW(InvalidOperationException("%s", SDL_GetError()));
        }
        // Set only on success, so the destructor quits only what was really started.
        mSubSystemStarted = true;
    }
    CreateJoysticks();
}

void SDLInputDriver::CreateJoysticks()
{
    ReleaseJoysticks();
    detail::JoystickEnumerator::Hooks hooks;
    hooks.isXInputDevice = [](uint32_t, const void* instance) {
        return SDL_IsGameController(DeviceIndexOf(instance)) == SDL_TRUE;
    };
    hooks.createXInputDevice = [](int userIndex, const void* instance) -> RefPtr<detail::IJoystickDevice> {
        return SDLJoystickDriver::OpenGameController(DeviceIndexOf(instance), userIndex);
    };
    hooks.createDirectInputDevice = [](const void* instance) -> RefPtr<detail::IJoystickDevice> {
        return SDLJoystickDriver::OpenJoystick(DeviceIndexOf(instance));
    };
    detail::JoystickEnumerator enumerator(*this, hooks);
    const int count = SDL_NumJoysticks();
    for (int index = 0; index < count; ++index) {
        // Product in the high half, vendor in the low; the hooks above ignore it.
        const uint32_t productId = (static_cast<uint32_t>(SDL_JoystickGetDeviceProduct(index)) << 16) |
                                   SDL_JoystickGetDeviceVendor(index);
        // The pointer to the loop variable is read only during this call.
        enumerator.AddDevice(productId, &index);
    }
}

}  // namespace zv
