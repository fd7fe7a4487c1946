#pragma once

#include "EffectBinary.h"

#include <string>
#include <vector>

namespace zvfx {

// Compiles the Direct3D 9 part of an effect text (the lines that
// "#ifdef ZV_HLSL_DX9" selects, as D3DX sees them) whose shaders are
// written in shader assembly, into the effect of D3DX's binary layout.
//
// It takes what the built-in effects are written in, and refuses the rest
// with the line and the reason: parameters of the numeric, texture,
// sampler and string types with semantics, annotations and initial
// values (numbers, sampler_state blocks); techniques with annotations;
// passes assigning VertexShader and PixelShader from asm blocks (vs_2_0,
// ps_2_0), shader constants and samplers from parameters (<name> or
// (name)), and sampler states. HLSL functions, static values and
// preshaders are refused: the D3DX of Wine has no HLSL compiler to match.
class EffectCompiler
{
public:
    static EffectBinary Compile(const std::string& text);

    // The asm blocks of the text's Direct3D 9 part, in order, with the line
    // each starts on: a test assembles them with D3DX to compare.
    struct AsmBlock
    {
        std::string text;
        int line;
    };
    static std::vector<AsmBlock> FindAsmBlocks(const std::string& text);
};

}  // namespace zvfx
