#pragma once

#include <cstdint>

namespace zv {
namespace detail {

// The kind of one batch of the geometry renderer; a batch holds records of
// one kind only.
enum class DrawingBatchKind : int32_t
{
    None = 0,
    Path = 1,
    Points = 2,
    Lines = 3,
    Triangles = 4,
};

}  // namespace detail
}  // namespace zv
