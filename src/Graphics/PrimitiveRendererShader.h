#pragma once

#include <cstddef>

namespace zv {
namespace detail {

// The primitive renderer's built-in effect text, embedded from
// Shaders/PrimitiveRenderer.fx at build time; not NUL-terminated.
extern const char PrimitiveRendererShaderText[];
extern const size_t PrimitiveRendererShaderSize;

}  // namespace detail
}  // namespace zv
