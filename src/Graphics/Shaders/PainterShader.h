#pragma once

#include <cstddef>
#include <cstdint>

namespace zv {
namespace detail {

// Painter.fx, built into the library (generated at configure time); the
// length counts no closing NUL.
extern const uint8_t PainterShaderText[];
extern const size_t PainterShaderTextLength;

}  // namespace detail
}  // namespace zv
