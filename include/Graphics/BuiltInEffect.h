#pragma once

#include "Graphics/GraphicsAPI.h"

#include <cstddef>
#include <cstdint>

namespace zv {
namespace detail {

// An effect of the engine's own: its text, which the OpenGL device
// compiles, and its Direct3D 9 part compiled ahead into D3DX's binary
// layout (tools/zvfx), which the Direct3D 9 device loads, since not every
// D3DX compiles effect text (Wine's compiles none).
struct BuiltInEffect
{
    const char* text;
    size_t textSize;
    const uint8_t* binary;
    size_t binarySize;

    // What the device of api is handed.
    const char* GetCode(GraphicsAPI api) const;
    size_t GetCodeSize(GraphicsAPI api) const;
};

}  // namespace detail
}  // namespace zv
