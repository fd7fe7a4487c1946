/*
 * Tags each parsed script command with its kind, which decides the command fields that matter.
 */
#pragma once

#include <cstdint>

namespace zv {

// The commands of an effect script.
enum class ShaderScriptCommandType : int32_t
{
    SetRenderColorTarget = 1,
    SetRenderDepthStencilTarget = 2,
    SetClearColor = 3,
    SetClearDepth = 4,
    ClearColor = 5,
    ClearDepth = 6,
    // Execute stops here and returns the position, as at LoopEnd.
    ScriptExternalColor = 7,
    Pass = 8,
    LoopByCount = 9,
    LoopEnd = 10,
    LoopGetIndex = 11,
    DrawGeometry = 12,
    DrawBuffer = 13,
};

}  // namespace zv
