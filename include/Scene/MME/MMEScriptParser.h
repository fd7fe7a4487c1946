#pragma once

#include "Base/Array.h"

namespace zv {

class IMMEScriptNameResolver;
class MMEShaderErrorInfo;
class ShaderPass;
class ShaderScriptCommandList;

// Reads effect scripts ("RenderColorTarget0=RT;Clear=Color;Pass=P0;") into
// command lists. Each command ends at its ";"; the first error stops the
// script, with one entry in the error list and the commands before it
// kept.
class MMEScriptParser
{
public:
    // Error codes, by the command whose name did not resolve.
    enum : int
    {
        RenderColorTargetError = 1,
        RenderDepthStencilTargetError = 2,
        ClearSetColorError = 3,
        ClearSetDepthError = 4,
        PassError = 5,
        LoopByCountError = 6,
        LoopGetIndexError = 7,
    };

    // Loops one script may hold open inside each other; real effects open
    // one or two.
    static constexpr int MaxLoopNesting = 64;

    // A null text adds nothing. currentPass is the pass a pass script
    // belongs to, null for a technique script. A LoopByCount beyond
    // MaxLoopNesting open loops raises zv::InvalidFormatException naming
    // the depth.
    static void Parse(const char* text, ShaderPass* currentPass, ShaderScriptCommandList* target,
                      IMMEScriptNameResolver* resolver, MMEShaderErrorInfo* errors);

    // A Pass command that leads back to its own list would run until the
    // stack ends: each such command is reported as a pass error with its
    // name and dropped with the rest of its script.
    static void BreakPassCycles(const Array<ShaderScriptCommandList*>& lists, MMEShaderErrorInfo* errors);
};

}  // namespace zv
