#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zvfx {

// D3DX's parameter types and classes, by their values in d3dx9shader.h, so
// that the writer builds without the Direct3D headers.
namespace ParameterType {
constexpr uint32_t Void = 0;
constexpr uint32_t Bool = 1;
constexpr uint32_t Int = 2;
constexpr uint32_t Float = 3;
constexpr uint32_t String = 4;
constexpr uint32_t Texture = 5;
constexpr uint32_t Texture1D = 6;
constexpr uint32_t Texture2D = 7;
constexpr uint32_t Texture3D = 8;
constexpr uint32_t TextureCube = 9;
constexpr uint32_t Sampler = 10;
constexpr uint32_t Sampler1D = 11;
constexpr uint32_t Sampler2D = 12;
constexpr uint32_t Sampler3D = 13;
constexpr uint32_t SamplerCube = 14;
constexpr uint32_t PixelShader = 15;
constexpr uint32_t VertexShader = 16;
}  // namespace ParameterType

namespace ParameterClass {
constexpr uint32_t Scalar = 0;
constexpr uint32_t Vector = 1;
constexpr uint32_t MatrixRows = 2;
constexpr uint32_t MatrixColumns = 3;
constexpr uint32_t Object = 4;
}  // namespace ParameterClass

// An effect in D3DX's compiled binary layout (fx_2_0), which
// D3DXCreateEffect takes like effect text: numeric, string, texture and
// sampler parameters with semantics, annotations and sampler states, and
// techniques whose passes assign states (shaders, shader constants,
// samplers, render states).
struct EffectBinary
{
    struct State;

    struct Parameter
    {
        uint32_t type = ParameterType::Float;
        uint32_t parameterClass = ParameterClass::Scalar;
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
        // The states of a sampler parameter.
        std::vector<State> samplerStates;
    };

    // One assignment: operation is D3DX's index of the state (its table
    // in the effect format), index the stage, register or light it
    // addresses. The value is the parameter's, or the shader code, or the
    // parameter named by reference.
    struct State
    {
        uint32_t operation = 0;
        uint32_t index = 0;
        Parameter value;
        std::vector<uint8_t> shader;
        std::string reference;
    };

    struct Pass
    {
        std::string name;
        std::vector<Parameter> annotations;
        std::vector<State> states;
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
    static Parameter Object(const std::string& name, uint32_t type);

    // Pass states setting a shader from its code.
    static State VertexShader(std::vector<uint8_t> code);
    static State PixelShader(std::vector<uint8_t> code);
};

// D3DX's state indices that the effect texts and the tests use.
namespace StateOperation {
constexpr uint32_t VertexShader = 0x92;
constexpr uint32_t PixelShader = 0x93;
constexpr uint32_t Texture = 0xA4;
constexpr uint32_t Sampler = 0xB2;
}  // namespace StateOperation

}  // namespace zvfx
