#pragma once

#include <d3dx9.h>

#include <cstdint>
#include <string>
#include <vector>

namespace dx9test {

// Compiles one HLSL function with D3DX's shader compiler (not the effect
// compiler) of the loaded D3DX; throws std::runtime_error with the
// compiler's text.
std::vector<uint8_t> CompileShader(const char* source, const char* profile);
// Assembles shader code, which carries no constant table; throws as above.
std::vector<uint8_t> AssembleShader(const char* source);

}  // namespace dx9test
