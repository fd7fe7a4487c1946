#pragma once

#include "Base/RefPtr.h"
#include "Input/IJoystickDevice.h"

#include <cstdint>
#include <functional>

namespace zv {

class InputDriver;

namespace detail {

// The step run for each controller found at start-up: an XInput device gets
// the next XInput user index, in enumeration order; any other device goes
// through DirectInput and is skipped when it cannot be opened.
class JoystickEnumerator
{
public:
    struct Hooks
    {
        // The instance is the platform's own record of the device.
        std::function<bool(uint32_t productId, const void* instance)> isXInputDevice;
        // Null: the device could not be opened; it takes no user index then.
        std::function<RefPtr<IJoystickDevice>(int userIndex, const void* instance)> createXInputDevice;
        // Null: the device could not be created or queried.
        std::function<RefPtr<IJoystickDevice>(const void* instance)> createDirectInputDevice;
    };

    JoystickEnumerator(InputDriver& driver, Hooks hooks);

    // productId: product << 16 | vendor, the first 32 bits of the
    // DirectInput product GUID.
    void AddDevice(uint32_t productId, const void* instance);
    int GetXInputCount() const { return mXInputCount; }

private:
    InputDriver& mDriver;
    Hooks mHooks;
    int mXInputCount = 0;
};

}  // namespace detail
}  // namespace zv
