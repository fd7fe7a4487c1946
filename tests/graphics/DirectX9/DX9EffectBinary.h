#pragma once

#include <d3dx9.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dx9test {

// Writes an effect in D3DX's compiled binary layout (fx_2_0), which
// D3DXCreateEffect takes like effect text. It covers what the tests need:
// numeric, string, texture and sampler parameters with annotations, and
// techniques whose passes may set a pixel shader.
struct EffectBinary
{
    struct Parameter
    {
        D3DXPARAMETER_TYPE type = D3DXPT_FLOAT;
        D3DXPARAMETER_CLASS parameterClass = D3DXPC_SCALAR;
        std::string name;
        std::string semantic;
        uint32_t elements = 0;
        uint32_t rows = 1;
        uint32_t columns = 1;
        // Numeric values as 32-bit words, rows x columns per element.
        std::vector<uint32_t> value;
        // The value of a string parameter.
        std::string text;
        std::vector<Parameter> annotations;
    };

    struct Pass
    {
        std::string name;
        std::vector<Parameter> annotations;
        // Shader byte code; empty sets no pixel shader.
        std::vector<uint8_t> pixelShader;
    };

    struct Technique
    {
        std::string name;
        std::vector<Parameter> annotations;
        std::vector<Pass> passes;
    };

    std::vector<Parameter> parameters;
    std::vector<Technique> techniques;

    std::vector<uint8_t> Build() const;

    static Parameter Float(const std::string& name, std::vector<float> values, uint32_t elements = 0);
    static Parameter Vector(const std::string& name, std::vector<float> values, uint32_t elements = 0);
    static Parameter Matrix(const std::string& name, std::vector<float> values);
    static Parameter Bool(const std::string& name, bool value);
    static Parameter Int(const std::string& name, int32_t value);
    static Parameter String(const std::string& name, const std::string& text);
    static Parameter Object(const std::string& name, D3DXPARAMETER_TYPE type);
};

// Compiles one HLSL function with D3DX's shader compiler (not the effect
// compiler) of the loaded D3DX; throws std::runtime_error with the
// compiler's text.
std::vector<uint8_t> CompileShader(const char* source, const char* profile);
// Assembles shader code, which carries no constant table; throws as above.
std::vector<uint8_t> AssembleShader(const char* source);
// The code with a constant table naming one 2D sampler at the register, as
// the HLSL compiler would write it.
std::vector<uint8_t> WithSamplerTable(const std::vector<uint8_t>& code, const char* name, int samplerRegister);

}  // namespace dx9test
