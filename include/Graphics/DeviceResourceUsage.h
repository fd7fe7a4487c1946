#pragma once

#include <cstdint>

namespace zv {

// How often a device buffer is rewritten.
enum class DeviceResourceUsage : int32_t
{
    Static = 0,
    Dynamic = 1,
};

}  // namespace zv
