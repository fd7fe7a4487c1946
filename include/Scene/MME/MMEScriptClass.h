#pragma once

#include <cstdint>

namespace zv {

// What an effect's scripts draw, from its STANDARDSGLOBAL ScriptClass.
enum class MMEScriptClass : int32_t
{
    Object = 0,
    Scene = 1,
    SceneOrObject = 2,
};

}  // namespace zv
