#pragma once

#include <cstdint>

namespace zv {

// The kind a light is given at initialisation; the engine keeps it for the
// light's users and depends on no value of it.
enum class LightType : int32_t
{
};

}  // namespace zv
