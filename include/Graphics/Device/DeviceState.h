#pragma once

#include <cstdint>

namespace zv {
namespace Driver {

enum class DeviceState : int32_t
{
    // Drawing allowed.
    Enabled = 0,
    // The device must be reset before drawing.
    Lost = 1,
    // Device objects have released their device resources; only
    // ResetDevice and OnResetDevice may follow.
    Paused = 2,
};

}  // namespace Driver
}  // namespace zv
