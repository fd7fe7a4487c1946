/*
 * Sorts each reported device into the XInput or DirectInput route through the supplied hooks and
 * adds what they create to the driver.
 */
#include "Input/JoystickEnumerator.h"

#include "Input/InputDriver.h"

#include <utility>

namespace zv::detail {

JoystickEnumerator::JoystickEnumerator(InputDriver& driver, Hooks hooks) : mDriver(driver), mHooks(std::move(hooks))
{
}

void JoystickEnumerator::AddDevice(uint32_t productId, const void* instance)
{
    if (mHooks.isXInputDevice(productId, instance)) {
        if (RefPtr<IJoystickDevice> device = mHooks.createXInputDevice(mXInputCount, instance)) {
            mDriver.AddJoystick(device);
            // Counts only pads that opened, so a failed one leaves no gap in the user indices.
            ++mXInputCount;
        }
        return;
    }
    if (RefPtr<IJoystickDevice> device = mHooks.createDirectInputDevice(instance)) {
        mDriver.AddJoystick(device);
    }
}

}  // namespace zv::detail
