#pragma once

#include <cstddef>

namespace zv::detail {

// The built-in text effect (Shaders/TextRenderer.fx), embedded at build
// time; not terminated.
extern const char TextRendererShaderText[];
extern const size_t TextRendererShaderSize;

}  // namespace zv::detail
